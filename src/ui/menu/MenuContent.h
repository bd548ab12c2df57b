#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>

class QAction;
class QActionGroup;
class QMenu;

namespace tappino {

class AppModel;
class SetsMenu;

// The tray's drop-down menu. It keeps no state of its own: its actions live as long as the menu and
// are updated in place from the model on every change, never rebuilt.
class MenuContent final : public QObject {
    Q_OBJECT

  public:
    explicit MenuContent(AppModel& model, QObject* parent = nullptr);
    ~MenuContent() override;

    QMenu* menu() const { return m_menu; }
    SetsMenu* setsMenu() const { return m_setsMenu; }
    // Brings every item in line with the model.
    void refresh();

    // The support page on secure input for the user's languages, most preferred first.
    static QUrl supportURL(const QStringList& preferredLanguages);
    // From LANGUAGE, LC_ALL, LC_MESSAGES and LANG; "C" and "POSIX" name no language.
    static QStringList preferredLanguages();
    // "HH:mm" in local time, whatever the locale.
    static QString clockText(std::chrono::system_clock::time_point time);

    // How URLs are opened; the default browser unless replaced (tests).
    std::function<void(const QUrl&)> openURL;

  signals:
    // "終了" was chosen.
    void quitRequested();
    // "設定…" was chosen: the entry opens the settings window or brings the open one to the front.
    void settingsRequested();
    // "今の設定をセットとして保存…" was chosen; comes after the menu has closed.
    void saveSetRequested();

  private:
    QAction* addText();
    QAction* addCommand(const QString& text, std::function<void()> action);
    void choosePlayMode(QAction* chosen);
    void refreshSecureInput();
    void refreshPause();

    AppModel& m_model;
    QMenu* m_menu;
    QMenu* m_pauseMenu;
    QAction* m_soundOutput;
    QAction* m_soundOutputSeparator;
    QAction* m_secureTitle;
    QAction* m_secureName;
    QAction* m_secureHint;
    QAction* m_secureActivate;
    QAction* m_secureRestart;
    QAction* m_secureMore;
    QAction* m_secureSeparator;
    QAction* m_update;
    QAction* m_updateSeparator;
    QAction* m_inputSource;
    QActionGroup* m_playModes;
    QAction* m_burstOnly;
    QAction* m_always;
    QAction* m_accent;
    QAction* m_resume;
    SetsMenu* m_setsMenu;
    QAction* m_soundTest;
    QAction* m_settings;
    QAction* m_permission;
    QAction* m_quit;
};

}  // namespace tappino
