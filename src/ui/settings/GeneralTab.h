#pragma once

#include <QMetaObject>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tappino {

class AppModel;
class AsmrChoiceButtons;
class ChoiceBox;
class StepperRow;
class Toggle;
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
    AsmrChoiceButtons* m_asmr;
    Toggle* m_launchAtLogin;
    QWidget* m_approval;
    QLabel* m_loginError;
    Toggle* m_checkForUpdates;
    QLabel* m_updateCaption;
    ChoiceBox* m_playMode;
    StepperRow* m_idleSeconds;
    StepperRow* m_keyCount;
};

}  // namespace tappino
