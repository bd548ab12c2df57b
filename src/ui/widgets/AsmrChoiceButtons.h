#pragma once

#include "app/platform/Scheduler.h"

#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace tappino {

class AppModel;

// The choice between the standard way of sounding and the ASMR preset, with a caption under each
// button; shown in the welcome window and at the top of the General tab:
//   layout->addWidget(new AsmrChoiceButtons(model));
// "英字に気づく（標準）" restores the settings from before the preset; without such a backup it changes
// nothing and shows a green note for 2.5 seconds after the press (a second press does not extend it).
class AsmrChoiceButtons final : public QWidget {
    Q_OBJECT

  public:
    static constexpr Scheduler::Duration noteDuration{2500};

    explicit AsmrChoiceButtons(AppModel& model, QWidget* parent = nullptr);
    ~AsmrChoiceButtons() override;

    bool showsUnchanged() const { return m_showsUnchanged; }
    void restoreOrConfirm();
    void refresh();

    QPushButton* standardButton() const { return m_standard; }
    QPushButton* asmrButton() const { return m_asmr; }
    QLabel* standardCaption() const { return m_standardCaption; }
    QLabel* unchangedNote() const { return m_note; }

  signals:
    // The note appeared or went away: the window may fit its height.
    void noteToggled();

  private:
    void setShowsUnchanged(bool shows);

    AppModel& m_model;
    bool m_showsUnchanged = false;
    std::vector<Scheduler::Token> m_resets;
    QPushButton* m_standard;
    QLabel* m_note;
    QLabel* m_standardCaption;
    QPushButton* m_asmr;
};

}  // namespace tappino
