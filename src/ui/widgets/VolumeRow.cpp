/*
 * Maps a 0 to 1 volume onto an integer slider of sliderSteps positions: the slider writes value /
 * sliderSteps on each move, and refresh shows the nearest position without writing back.
 */
#include "ui/widgets/VolumeRow.h"

#include "ui/widgets/LabeledRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace tappino {

VolumeRow::VolumeRow(const QString& title, Binding<double> volume, QWidget* parent)
    : QWidget(parent), m_volume(std::move(volume)), m_slider(new QSlider(Qt::Horizontal, this)) {
    QHBoxLayout* layout = makeRowLayout(this, title, false);
    m_slider->setRange(0, sliderSteps);
    m_slider->setAccessibleName(title);
    layout->addWidget(m_slider, 1);
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int value) { m_volume.set(static_cast<double>(value) / sliderSteps); });
    refresh();
}

// Blocked, so that a stored 0.3333 is not rounded to the slider's grid and written back.
void VolumeRow::refresh() {
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(static_cast<int>(std::lround(m_volume.get() * sliderSteps)));
}

}  // namespace tappino
