/*
 * Names sounds and sound series for display. Keyed-instrument sounds are named by note or chord
 * from the instrument tables, the leading hand-picked catalog entries by their catalog text, and
 * everything else by the name it was given. soundDisplayName resolves any id through the catalog,
 * then the custom sounds, then the raw id. The summary builder combines these names into one line
 * per aspect of a series.
 */
#include "app/labels/SoundLabels.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/Localized.h"
#include "core/BuiltInSounds.h"
#include "core/KeyedInstruments.h"
#include "core/SoundSeries.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <map>

namespace tappino {

namespace {

// The hand-picked sounds at the head of the catalog, whose names are localised by their catalog text.
constexpr std::size_t handPickedSoundCount = 56;

// Holds the translation keys for one keyed instrument: the note name with %1 for the pitch, and
// the chord played with Enter.
struct InstrumentTexts {
    const char* seriesID;
    const char* note;
    const char* chord;
};

constexpr std::array<InstrumentTexts, 6> instrumentTexts{{
    {"pianoNocturne", QT_TRANSLATE_NOOP("Tappino", "ピアノ %1"),
     QT_TRANSLATE_NOOP("Tappino", "和音（Enter）")},
    {"harp", QT_TRANSLATE_NOOP("Tappino", "ハープ %1"),
     QT_TRANSLATE_NOOP("Tappino", "ハープの和音（Enter）")},
    {"marimba", QT_TRANSLATE_NOOP("Tappino", "マリンバ %1"),
     QT_TRANSLATE_NOOP("Tappino", "マリンバの和音（Enter）")},
    {"xylophone", QT_TRANSLATE_NOOP("Tappino", "木琴 %1"),
     QT_TRANSLATE_NOOP("Tappino", "木琴の和音（Enter）")},
    {"glockenspiel", QT_TRANSLATE_NOOP("Tappino", "グロッケン %1"),
     QT_TRANSLATE_NOOP("Tappino", "グロッケンの和音（Enter）")},
    {"pizzicato", QT_TRANSLATE_NOOP("Tappino", "ピチカート %1"),
     QT_TRANSLATE_NOOP("Tappino", "ピチカートの和音（Enter）")},
}};

constexpr std::array<std::pair<const char*, const char*>, 8> seriesNames{{
    {"steamLocomotive", QT_TRANSLATE_NOOP("Tappino", "蒸気機関車")},
    {"typewriter", QT_TRANSLATE_NOOP("Tappino", "タイプライター")},
    {"pianoNocturne", QT_TRANSLATE_NOOP("Tappino", "ピアノ（ノクターン）")},
    {"harp", QT_TRANSLATE_NOOP("Tappino", "ハープ")},
    {"marimba", QT_TRANSLATE_NOOP("Tappino", "マリンバ")},
    {"xylophone", QT_TRANSLATE_NOOP("Tappino", "木琴")},
    {"glockenspiel", QT_TRANSLATE_NOOP("Tappino", "グロッケン")},
    {"pizzicato", QT_TRANSLATE_NOOP("Tappino", "ピチカート")},
}};

// An unknown series, or one whose rows rise upward, gets the wording where lower rows and keys
// further left sound lower. Other instruments only say that pitch falls leftward within a row.
QString keyPositionLine(const SoundSeries& series) {
    const KeyedInstrument* instrument = KeyedInstruments::instrumentForSeriesID(series.id);
    if (!instrument || instrument->rowsRiseUpward())
        return L(QT_TRANSLATE_NOOP(
            "Tappino", "文字・数字・記号のキー: キーごとに決まった音（下の段ほど低く、左ほど低い）"));
    return L(
        QT_TRANSLATE_NOOP("Tappino", "文字・数字・記号のキー: キーごとに決まった音（段の中は左ほど低い）"));
}

}  // namespace

std::optional<QString> builtInSoundKeyedNoteDisplayName(std::string_view id, const std::string& name,
                                                        SoundCategory category) {
    const KeyedInstrument* instrument = KeyedInstruments::instrumentForSoundID(id);
    // Returning none lets the caller fall back to other naming. A sound whose instrument belongs
    // to another category is not named as a note.
    if (!instrument || instrument->category() != category)
        return std::nullopt;
    const auto texts = std::find_if(instrumentTexts.begin(), instrumentTexts.end(),
                                    [&](const auto& t) { return instrument->seriesID() == t.seriesID; });
    // An instrument without texts here returns the given name rather than none, so
    // builtInSoundDisplayName stops at that name.
    if (texts == instrumentTexts.end())
        return QString::fromStdString(name);
    // A sound id with a note gets the instrument's note key with displayNote's text inserted. One
    // without a note gets the chord text.
    if (const auto note = instrument->noteForSoundID(id))
        return L(texts->note).arg(QString::fromStdString(KeyedInstrument::displayNote(*note)));
    return L(texts->chord);
}

QString builtInSoundDisplayName(std::string_view id, const std::string& name, SoundCategory category) {
    if (auto keyed = builtInSoundKeyedNoteDisplayName(id, name, category))
        return std::move(*keyed);
    const auto& all = BuiltInSounds::all();
    // Only the first 56 catalog entries count as hand-picked, and their catalog name serves as the
    // translation key; min covers a shorter catalog.
    const std::size_t count = std::min(handPickedSoundCount, all.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (all[i].id() == id)
            return L(all[i].name().c_str());
    }
    return QString::fromStdString(name);
}

QString soundDisplayName(std::string_view id, const std::vector<CustomSound>& customSounds) {
    // The catalog is searched first, so a custom sound sharing a built-in id shows the built-in
    // name.
    for (const BuiltInSound& sound : BuiltInSounds::all()) {
        if (sound.id() == id)
            return builtInSoundDisplayName(sound.id(), sound.name(), sound.category());
    }
    for (const CustomSound& sound : customSounds) {
        if (sound.id() == id)
            return QString::fromStdString(sound.name());
    }
    return QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
}

QString soundSeriesDisplayName(const SoundSeries& series) {
    for (const auto& [id, name] : seriesNames) {
        if (series.id == id)
            return L(name);
    }
    return QString::fromStdString(series.name);
}

QStringList soundSeriesSummaryLines(const SoundSeries& series) {
    const std::vector<CustomSound> noCustomSounds;
    // With no custom sounds passed, a custom sound id appears in the summary as the raw id.
    const auto nameOf = [&](const std::string& id) { return soundDisplayName(id, noCustomSounds); };
    QStringList lines;
    lines.push_back(
        series.scope == SeriesScope::allKeys
            ? L(QT_TRANSLATE_NOOP("Tappino",
                                  "文字キーと特別キーの音をすべて替えます。英字・日本語とも常に鳴らします。"))
            : L(QT_TRANSLATE_NOOP("Tappino", "特別キーの音だけを替えます。文字キーの音は今のままです。")));
    if (series.characterSound) {
        // With per-key sounds, the character sound only covers the remaining keys, so the layout
        // line comes first and the character sound is labelled as the rest.
        if (!series.keySounds.empty()) {
            lines.push_back(keyPositionLine(series));
            lines.push_back(L(QT_TRANSLATE_NOOP("Tappino", "そのほかのキー")) + QStringLiteral(": ") +
                            nameOf(*series.characterSound));
        } else {
            lines.push_back(L(QT_TRANSLATE_NOOP("Tappino", "文字キー")) + QStringLiteral(": ") +
                            nameOf(*series.characterSound));
        }
    }
    // Keys that share a sound share a line, in key order of their first key.
    std::vector<std::pair<std::string, std::vector<SpecialKey>>> groups;
    // Keys are walked in specialKeyAllCases order, and each mapped key joins the group for its
    // sound id. For example, Return and Tab mapped to one id become "Return / Tab: name" when
    // Return is reached first.
    for (SpecialKey key : specialKeyAllCases()) {
        const auto it = series.specialKeys.find(key);
        if (it == series.specialKeys.end())
            continue;
        const auto group =
            std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == it->second; });
        if (group == groups.end())
            groups.push_back({it->second, {key}});
        else
            group->second.push_back(key);
    }
    for (const auto& [sound, keys] : groups) {
        QString line;
        for (SpecialKey key : keys)
            line += (line.isEmpty() ? QString() : QStringLiteral(" / ")) + specialKeyDisplayName(key);
        lines.push_back(line + QStringLiteral(": ") + nameOf(sound));
    }
    // 60 gives "マージンベル: 60 文字目".
    if (series.marginBell)
        lines.push_back(L(QT_TRANSLATE_NOOP("Tappino", "マージンベル: %1 文字目"))
                            .arg(series.marginBell->afterCharacters));
    return lines;
}

}  // namespace tappino
