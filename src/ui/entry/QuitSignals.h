#pragma once

#include <QObject>

namespace tappino {

// SIGTERM, SIGINT and SIGHUP as a Qt signal on the main thread: the handler only writes a byte into a socket
// pair that the event loop watches. One per process.
class QuitSignals final : public QObject {
    Q_OBJECT

  public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // False when the socket pair could not be made; the signals then keep their default action.
    bool isInstalled() const { return m_installed; }

  signals:
    void quitRequested();

  private:
    bool m_installed = false;
};

}  // namespace tappino
