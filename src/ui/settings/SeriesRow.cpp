/*
 * Shows one built-in series as a row: a header with its name, an applied mark and the preview,
 * stop and apply buttons, then a line naming the sound a running preview plays, then the series'
 * summary lines. The buttons only call the model. refresh reads the model back, checking whether
 * applying the series would change the settings and whether this series is the one previewing, and
 * switches visibility to match. SetsTab calls refresh when the settings, the sounds or the series
 * preview change.
 */
#include "ui/settings/SeriesRow.h"

#include "app/labels/Localized.h"
#include "app/labels/SoundLabels.h"
#include "app/model/AppModel.h"
#include "core/BuiltInSoundSeries.h"
#include "ui/settings/SetsTabIcons.h"
#include "ui/widgets/TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tappino {

namespace {

// Logical pixels; the pixmap is drawn at the widget's device pixel ratio so that it stays sharp on
// high-density screens.
constexpr int iconSize = 14;

// A picture and a text side by side, named by its text.
QWidget* makeIconLabel(const QIcon& icon, QLabel* text, const QString& objectName, QWidget* parent) {
    auto* widget = new QWidget(parent);
    widget->setObjectName(objectName);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* picture = new QLabel(widget);
    picture->setPixmap(icon.pixmap(QSize(iconSize, iconSize), widget->devicePixelRatioF()));
    // The text label may come in without a parent, as both callers here make it; the new widget
    // adopts it.
    text->setParent(widget);
    text->setWordWrap(false);
    layout->addWidget(picture);
    layout->addWidget(text);
    layout->addStretch();
    return widget;
}

}  // namespace

SeriesRow::SeriesRow(AppModel& model, SoundSeries series, QWidget* parent)
    : QWidget(parent), m_model(model), m_series(std::move(series)) {
    setObjectName(QStringLiteral("seriesRow"));
    const QString name = soundSeriesDisplayName(m_series);
    setAccessibleName(name);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(4);

    auto* header = new QHBoxLayout;
    QLabel* title = makeLabel(name, {TextStyle::headline}, this);
    title->setObjectName(QStringLiteral("seriesName"));
    title->setWordWrap(false);
    header->addWidget(title);
    QLabel* appliedText = makeLabel(L("適用中"), {TextStyle::callout, TextStyle::green});
    m_appliedLabel = makeIconLabel(appliedSeriesIcon(), appliedText, QStringLiteral("appliedLabel"), this);
    m_appliedLabel->setAccessibleName(appliedText->text());
    header->addWidget(m_appliedLabel);
    header->addStretch();
    m_busy = new QProgressBar(this);
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator with no progress value.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedSize(32, 8);
    m_busy->setObjectName(QStringLiteral("previewBusy"));
    m_stop = makeButton(L("止める"), QStringLiteral("stopPreview"), this);
    m_preview = makeButton(L("試聴"), QStringLiteral("previewSeries"), this);
    m_apply = makeButton(L("適用"), QStringLiteral("applySeries"), this);
    // Every row has the same four buttons, so each carries the series name as its description for
    // assistive technologies.
    for (QWidget* control : {static_cast<QWidget*>(m_busy), static_cast<QWidget*>(m_stop),
                             static_cast<QWidget*>(m_preview), static_cast<QWidget*>(m_apply)}) {
        control->setAccessibleDescription(name);
        header->addWidget(control);
    }
    column->addLayout(header);

    QLabel* playingText = makeLabel(QString(), {TextStyle::callout});
    QPalette accent = playingText->palette();
    // The playing line uses the row palette's highlight colour for both its text and its icon.
    accent.setColor(QPalette::WindowText, palette().color(QPalette::Highlight));
    playingText->setPalette(accent);
    m_playingText = playingText;
    m_playingText->setObjectName(QStringLiteral("playingSound"));
    m_playing = makeIconLabel(playingSoundIcon(palette().color(QPalette::Highlight)), playingText,
                              QStringLiteral("playing"), this);
    column->addWidget(m_playing);
    for (const QString& line : soundSeriesSummaryLines(m_series)) {
        QLabel* summary = makeLabel(line, {TextStyle::callout, TextStyle::secondary}, this);
        summary->setObjectName(QStringLiteral("summaryLine"));
        // Short lines; wrapping them would make every layout pass ask each label for its height.
        summary->setWordWrap(false);
        column->addWidget(summary);
    }

    connect(m_stop, &QPushButton::clicked, &m_model, &AppModel::stopSeriesPreview);
    connect(m_preview, &QPushButton::clicked, this, [this] { m_model.previewSeries(m_series.id); });
    connect(m_apply, &QPushButton::clicked, this, [this] { m_model.applySeries(m_series.id); });
    refresh();
}

bool SeriesRow::isApplied() const {
    // Looks the series up again by id rather than using the stored copy; an id not among the
    // built-in series counts as not applied.
    const SoundSeries* series = BuiltInSoundSeries::seriesForID(m_series.id);
    if (!series)
        return false;
    // Applied means that the current settings, with the series applied and then normalized, come
    // out equal to the current settings, so pressing apply would change nothing.
    return series->apply(m_model.settings().current()).normalized() == m_model.settings().current();
}

bool SeriesRow::isPreviewing() const {
    return m_model.previewingSeriesID() == m_series.id;
}

void SeriesRow::refresh() {
    const bool applied = isApplied();
    const bool previewing = isPreviewing();
    m_appliedLabel->setVisible(applied);
    m_apply->setText(applied ? L("適用中") : L("適用"));
    m_apply->setAccessibleName(m_apply->text());
    // When the series is applied, the apply button reads 適用中 and is disabled.
    m_apply->setEnabled(!applied);
    // While this series is previewing, the busy bar and stop replace the preview button.
    m_busy->setVisible(previewing);
    m_stop->setVisible(previewing);
    m_preview->setVisible(!previewing);
    const auto& sound = m_model.previewingSound();
    m_playing->setVisible(previewing && sound.has_value());
    // The text is updated only while it is shown, so it may hold an older name while hidden. The
    // sound is named against the model's sound list.
    if (previewing && sound) {
        m_playingText->setText(soundDisplayName(*sound, m_model.sounds().list()));
        m_playing->setAccessibleName(m_playingText->text());
    }
}

}  // namespace tappino
