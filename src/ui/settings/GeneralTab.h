#pragma once

#include <QMetaObject>
#include <QWidget>

class QLabel;

namespace tappino {

class AppModel;
class BoundControls;
struct TabContext;

// The settings that are not about one sound: the recommended styles, launching at login, the update
// check, the English play mode and the two numbers of burst mode.
class GeneralTab final : public QWidget {
    Q_OBJECT

  public:
    explicit GeneralTab(TabContext& context, QWidget* parent = nullptr);

    void refresh();

  protected:
    // The login item may have been changed outside the program: read again while shown and whenever
    // the program becomes active.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    AppModel& m_model;
    QMetaObject::Connection m_activation;
    BoundControls* m_bound;
    QWidget* m_approval;
    QLabel* m_loginError;
};

}  // namespace tappino
