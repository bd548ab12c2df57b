#pragma once

#include <QDialog>

class QPushButton;

namespace tappino {

class AppModel;
class AsmrChoiceButtons;

// The welcome window: why the program needs to read the keyboard, what it does with key presses, the
// button that shows how to allow it, and the choice of how it sounds. It closes itself (and is
// deleted) as soon as the permission is there.
class WelcomeWindow final : public QDialog {
    Q_OBJECT

  public:
    static constexpr int fixedWidth = 440;

    explicit WelcomeWindow(AppModel& model, QWidget* parent = nullptr);

    QPushButton* permissionButton() const { return m_permission; }
    AsmrChoiceButtons* asmrButtons() const { return m_asmr; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void dismissIfGranted();
    void fitHeight();

    AppModel& m_model;
    QPushButton* m_permission;
    AsmrChoiceButtons* m_asmr;
};

}  // namespace tappino
