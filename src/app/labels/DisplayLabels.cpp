/*
 * Turns core enum values, sound-set identities and numbers into display texts. Most enums go
 * through caseLabel, which indexes a table of translation keys by the enum's underlying value, so
 * each table must stay in its enum's declaration order. Special keys use a switch instead, and the
 * numeric labels build their text from a format key with %1. Every key is marked with
 * QT_TRANSLATE_NOOP under the single "Tappino" context that L() translates in.
 */
#include "app/labels/DisplayLabels.h"

#include "app/labels/Localized.h"
#include "core/SoundSet.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace tappino {

namespace {

// Picks the text of a case from a table in declaration order.
template <std::size_t N, typename E>
QString caseLabel(const std::array<const char*, N>& texts, E value) {
    // A value past the table's end, such as 3 for a three-entry table, yields an empty string
    // instead of reading beyond the array.
    const auto index = static_cast<std::size_t>(value);
    return index < N ? L(texts[index]) : QString();
}

}  // namespace

QString soundSetDisplayName(const SoundSet& set) {
    // Built-in sets are recognised by id, compared as upper-case text, so their stored name is not
    // what gets shown.
    static constexpr std::array<std::pair<const char*, const char*>, 3> builtInNames{{
        {"5D2F8600-0000-4000-8000-000000000001", QT_TRANSLATE_NOOP("Tappino", "静か")},
        {"5D2F8600-0000-4000-8000-000000000002", QT_TRANSLATE_NOOP("Tappino", "タイプライター")},
        {"5D2F8600-0000-4000-8000-000000000003", QT_TRANSLATE_NOOP("Tappino", "ゲーム風")},
    }};
    // Only built-in sets are looked up. A user set keeps its own name even if its id matches, and
    // a built-in id missing from the table falls back to the stored name.
    if (set.isBuiltIn()) {
        const std::string id = set.id().upperText();
        for (const auto& [builtInID, name] : builtInNames) {
            if (id == builtInID)
                return L(name);
        }
    }
    // The stored name is shown as it is, since L() must not receive stored names.
    return QString::fromStdString(set.name());
}

// Return, Delete, Tab and Esc are literal strings rather than translation keys; only space, eisu
// and kana go through L().
QString specialKeyDisplayName(SpecialKey key) {
    switch (key) {
        case SpecialKey::returnKey:
            return QStringLiteral("Return");
        case SpecialKey::delete_:
            return QStringLiteral("Delete");
        case SpecialKey::space:
            return L(QT_TRANSLATE_NOOP("Tappino", "スペース"));
        case SpecialKey::tab:
            return QStringLiteral("Tab");
        case SpecialKey::escape:
            return QStringLiteral("Esc");
        case SpecialKey::eisu:
            return L(QT_TRANSLATE_NOOP("Tappino", "英数"));
        case SpecialKey::kana:
            return L(QT_TRANSLATE_NOOP("Tappino", "かな"));
    }
    // Reached only by a value outside the named cases, which gives an empty string.
    return {};
}

QString keyScopeDisplayName(KeyScope scope) {
    static constexpr std::array<const char*, 3> texts{QT_TRANSLATE_NOOP("Tappino", "英字のときだけ"),
                                                      QT_TRANSLATE_NOOP("Tappino", "日本語のときだけ"),
                                                      QT_TRANSLATE_NOOP("Tappino", "両方")};
    return caseLabel(texts, scope);
}

// There are twelve keys, one per SoundCategory case in declaration order; a category beyond the
// table shows as empty text.
QString soundCategoryDisplayName(SoundCategory category) {
    static constexpr std::array<const char*, 12> texts{QT_TRANSLATE_NOOP("Tappino", "打鍵系"),
                                                       QT_TRANSLATE_NOOP("Tappino", "楽器系"),
                                                       QT_TRANSLATE_NOOP("Tappino", "決定・操作系"),
                                                       QT_TRANSLATE_NOOP("Tappino", "くらしと自然"),
                                                       QT_TRANSLATE_NOOP("Tappino", "蒸気機関車"),
                                                       QT_TRANSLATE_NOOP("Tappino", "タイプライター"),
                                                       QT_TRANSLATE_NOOP("Tappino", "ピアノ（ノクターン）"),
                                                       QT_TRANSLATE_NOOP("Tappino", "ハープ"),
                                                       QT_TRANSLATE_NOOP("Tappino", "マリンバ"),
                                                       QT_TRANSLATE_NOOP("Tappino", "木琴"),
                                                       QT_TRANSLATE_NOOP("Tappino", "グロッケン"),
                                                       QT_TRANSLATE_NOOP("Tappino", "ピチカート")};
    return caseLabel(texts, category);
}

QString playModeDisplayName(PlayMode mode) {
    static constexpr std::array<const char*, 2> texts{QT_TRANSLATE_NOOP("Tappino", "打ち始めだけ"),
                                                      QT_TRANSLATE_NOOP("Tappino", "常に")};
    return caseLabel(texts, mode);
}

QString rotationDisplayName(Rotation rotation) {
    static constexpr std::array<const char*, 2> texts{QT_TRANSLATE_NOOP("Tappino", "順番に"),
                                                      QT_TRANSLATE_NOOP("Tappino", "ランダムに")};
    return caseLabel(texts, rotation);
}

QString inputModeDisplayName(InputMode mode) {
    static constexpr std::array<const char*, 2> texts{QT_TRANSLATE_NOOP("Tappino", "英字"),
                                                      QT_TRANSLATE_NOOP("Tappino", "日本語")};
    return caseLabel(texts, mode);
}

QString scaleKindDisplayName(ScaleKind kind) {
    static constexpr std::array<const char*, 7> texts{
        QT_TRANSLATE_NOOP("Tappino", "長音階"),         QT_TRANSLATE_NOOP("Tappino", "短音階"),
        QT_TRANSLATE_NOOP("Tappino", "ペンタトニック"), QT_TRANSLATE_NOOP("Tappino", "ヨナ抜き（短）"),
        QT_TRANSLATE_NOOP("Tappino", "都節"),           QT_TRANSLATE_NOOP("Tappino", "琉球"),
        QT_TRANSLATE_NOOP("Tappino", "半音階")};
    return caseLabel(texts, kind);
}

QString scaleMotionDisplayName(ScaleMotion motion) {
    static constexpr std::array<const char*, 4> texts{
        QT_TRANSLATE_NOOP("Tappino", "上がっていく"), QT_TRANSLATE_NOOP("Tappino", "上がって下がる"),
        QT_TRANSLATE_NOOP("Tappino", "ランダム"), QT_TRANSLATE_NOOP("Tappino", "キーの位置")};
    return caseLabel(texts, motion);
}

QString tonicDisplayName(int tonic) {
    static constexpr std::array<const char*, 12> texts{
        QT_TRANSLATE_NOOP("Tappino", "C ド"),     QT_TRANSLATE_NOOP("Tappino", "C♯ ド♯"),
        QT_TRANSLATE_NOOP("Tappino", "D レ"),     QT_TRANSLATE_NOOP("Tappino", "D♯ レ♯"),
        QT_TRANSLATE_NOOP("Tappino", "E ミ"),     QT_TRANSLATE_NOOP("Tappino", "F ファ"),
        QT_TRANSLATE_NOOP("Tappino", "F♯ ファ♯"), QT_TRANSLATE_NOOP("Tappino", "G ソ"),
        QT_TRANSLATE_NOOP("Tappino", "G♯ ソ♯"),   QT_TRANSLATE_NOOP("Tappino", "A ラ"),
        QT_TRANSLATE_NOOP("Tappino", "A♯ ラ♯"),   QT_TRANSLATE_NOOP("Tappino", "B シ")};
    // Out-of-range tonics are clamped rather than rejected: -3 shows "C ド" and 14 shows "B シ".
    return L(texts[static_cast<std::size_t>(std::clamp(tonic, 0, 11))]);
}

QString octaveRangeDisplayName(int octaves) {
    // The count is inserted as given, with no range check.
    return L(QT_TRANSLATE_NOOP("Tappino", "%1 オクターブ")).arg(octaves);
}

QString semitoneOffsetDisplayName(int semitones) {
    // Zero has its own key, so it carries no sign.
    if (semitones == 0)
        return L(QT_TRANSLATE_NOOP("Tappino", "0 半音"));
    if (semitones > 0)
        return L(QT_TRANSLATE_NOOP("Tappino", "+%1 半音")).arg(semitones);
    // The value is widened before its magnitude is taken, so the most negative int, whose absolute
    // value does not fit in int, still prints. For -5, the key supplies the minus sign and 5 is
    // inserted.
    const long long magnitude = std::llabs(static_cast<long long>(semitones));
    return L(QT_TRANSLATE_NOOP("Tappino", "−%1 半音")).arg(magnitude);
}

}  // namespace tappino
