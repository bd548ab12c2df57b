/*
 * Checks the strings the label functions return: enum value names, sound categories in the order
 * soundCategoryAllCases gives, numbers at and past their bounds, and sound set names. It also
 * checks that fixedText rounds like printf and writes a full stop under a decimal-comma locale.
 */
#include "app/labels/DisplayLabels.h"

#include "core/BuiltInSoundSets.h"
#include "core/SoundSet.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tappino {
namespace {

TEST(DisplayLabelsTest, EnumerationCases) {
    const std::vector<std::pair<QString, QString>> cases{
        {specialKeyDisplayName(SpecialKey::returnKey), "Return"},
        {specialKeyDisplayName(SpecialKey::delete_), "Delete"},
        {specialKeyDisplayName(SpecialKey::space), "スペース"},
        {specialKeyDisplayName(SpecialKey::tab), "Tab"},
        {specialKeyDisplayName(SpecialKey::escape), "Esc"},
        {specialKeyDisplayName(SpecialKey::eisu), "英数"},
        {specialKeyDisplayName(SpecialKey::kana), "かな"},
        {keyScopeDisplayName(KeyScope::englishOnly), "英字のときだけ"},
        {keyScopeDisplayName(KeyScope::japaneseOnly), "日本語のときだけ"},
        {keyScopeDisplayName(KeyScope::both), "両方"},
        {playModeDisplayName(PlayMode::burstOnly), "打ち始めだけ"},
        {playModeDisplayName(PlayMode::always), "常に"},
        {rotationDisplayName(Rotation::sequential), "順番に"},
        {rotationDisplayName(Rotation::random), "ランダムに"},
        {inputModeDisplayName(InputMode::english), "英字"},
        {inputModeDisplayName(InputMode::japanese), "日本語"},
        {scaleKindDisplayName(ScaleKind::major), "長音階"},
        {scaleKindDisplayName(ScaleKind::yonanukiMinor), "ヨナ抜き（短）"},
        {scaleKindDisplayName(ScaleKind::chromatic), "半音階"},
        {scaleMotionDisplayName(ScaleMotion::ascending), "上がっていく"},
        {scaleMotionDisplayName(ScaleMotion::keyPosition), "キーの位置"},
    };
    // EXPECT_EQ goes on after a mismatch, so every wrong label is reported, not only the first.
    for (const auto& [shown, expected] : cases)
        EXPECT_EQ(shown, expected);
}

TEST(DisplayLabelsTest, CategoriesInTheirOrder) {
    QStringList names;
    for (SoundCategory category : soundCategoryAllCases())
        names.push_back(soundCategoryDisplayName(category));
    // The whole list is compared at once, so a reordered enumeration fails even when every name is
    // right.
    EXPECT_EQ(names, (QStringList{"打鍵系", "楽器系", "決定・操作系", "くらしと自然", "蒸気機関車",
                                  "タイプライター", "ピアノ（ノクターン）", "ハープ", "マリンバ", "木琴",
                                  "グロッケン", "ピチカート"}));
}

TEST(DisplayLabelsTest, NumbersAndTheirBounds) {
    // The tonic is clamped into 0 to 11, so -3 shows as C and 14 as B. Offsets get a plus sign or
    // the minus sign U+2212 (written here both escaped and literally), and zero gets no sign.
    const std::vector<std::pair<QString, QString>> cases{
        {tonicDisplayName(-3), "C ド"},
        {tonicDisplayName(0), "C ド"},
        {tonicDisplayName(1), "C♯ ド♯"},
        {tonicDisplayName(6), "F♯ ファ♯"},
        {tonicDisplayName(11), "B シ"},
        {tonicDisplayName(14), "B シ"},
        {octaveRangeDisplayName(2), "2 オクターブ"},
        {semitoneOffsetDisplayName(0), "0 半音"},
        {semitoneOffsetDisplayName(7), "+7 半音"},
        {semitoneOffsetDisplayName(-12), "\u221212 半音"},
        {semitoneOffsetDisplayName(-5), "−5 半音"},
    };
    for (const auto& [shown, expected] : cases)
        EXPECT_EQ(shown, expected);
}

// The fixed name is used only when the set is flagged built in and carries a built-in id; each
// case below changes one of the name, the flag or the id.
TEST(DisplayLabelsTest, SetNames) {
    const SoundSet& quiet = BuiltInSoundSets::all().at(0);
    EXPECT_EQ(soundSetDisplayName(quiet), "静か");
    // A built-in set shows the fixed name whatever its stored name says.
    SoundSet renamed = quiet;
    renamed.setName("Quiet");
    EXPECT_EQ(soundSetDisplayName(renamed), "静か");
    // A user set with a built-in id shows its own name.
    const SoundSet user = SoundSet::make(quiet.id(), "静かじゃない", quiet.settings(), false);
    EXPECT_EQ(soundSetDisplayName(user), "静かじゃない");
    // A set marked built-in with another id shows its own name too.
    const SoundSet other = SoundSet::make(*Uuid::parse("12345678-1234-4234-8234-123456789ABC"),
                                          "A & <b>B</b>", quiet.settings(), true);
    // The stored text comes back as it is, with the ampersand and tags included.
    EXPECT_EQ(soundSetDisplayName(other), "A & <b>B</b>");
}

}  // namespace
}  // namespace tappino

#include "app/labels/NumberText.h"

#include <clocale>

namespace tappino {
namespace {

TEST(NumberTextTest, RoundsAsPrintfWithAFullStopInEveryLocale) {
    // A locale with a decimal comma, where the C library has one installed.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale with a null name only queries, and the string it returns can be overwritten by the
    // next call, so it is copied first; a null answer falls back to C.
    const std::string saved = previous ? previous : "C";
    // Where this locale is not installed the call fails, and the cases run in the current locale.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // The expected strings follow the binary values, as printf does: 0.25 is exact and ties to
    // even, giving 0.2; 0.255 is stored slightly above, giving 0.26; and -0.04 keeps its sign.
    const std::vector<std::pair<QString, QString>> cases{
        {fixedText(2.0, 1), "2.0"},    {fixedText(2.5, 1), "2.5"},    {fixedText(0.25, 1), "0.2"},
        {fixedText(1.0, 2), "1.00"},   {fixedText(0.255, 2), "0.26"}, {fixedText(10.0, 1), "10.0"},
        {fixedText(-0.04, 1), "-0.0"},
    };
    for (const auto& [shown, expected] : cases)
        EXPECT_EQ(shown, expected);
    // Restores the numeric locale, so later tests in the process run in the one they began with.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace tappino
