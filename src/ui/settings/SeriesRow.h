#pragma once

#include "core/SoundSeries.h"

#include <QWidget>

#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tappino {

class AppModel;

// One built-in series: its name, "適用中" while the settings already are what applying it gives,
// preview or stop, apply, the sound a running preview plays and what the series sets.
class SeriesRow final : public QWidget {
    Q_OBJECT

  public:
    SeriesRow(AppModel& model, SoundSeries series, QWidget* parent = nullptr);

    void refresh();
    // Applying the series again would change nothing.
    bool isApplied() const;
    bool isPreviewing() const;

  private:
    AppModel& m_model;
    SoundSeries m_series;
    QWidget* m_appliedLabel;
    QProgressBar* m_busy;
    QPushButton* m_stop;
    QPushButton* m_preview;
    QPushButton* m_apply;
    QWidget* m_playing;
    QLabel* m_playingText;
};

}  // namespace tappino
