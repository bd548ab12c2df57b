/*
 * Tests the input-sources tab over the fixture's fake current input source and the fake defaults
 * store, which counts writes. The tab shows the current source's name and id, the judged input
 * mode, and the stored per-source registrations in character order, each with a remove button.
 * Three buttons register the current source as Japanese, as English or as automatic. Each press
 * writes once to the store and updates the judgement at once. Announcing a new source updates the
 * display without writing.
 */
#include "UiFixture.h"

#include "app/model/StoredOverrides.h"
#include "ui/settings/InputSourcesTab.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace tappino::test {
namespace {

const InputSourceInfo english{"xkb:us::eng", "English (US)"};

class InputSourcesTabTest : public TabFixture<InputSourcesTab> {
  protected:
    // Every model in these tests starts on the English source unless a test changes the fake
    // source first.
    InputSourcesTabTest() { input.source = english; }
    // A model that starts on the source the test set up.
    InputSourcesTab& makeTab() {
        make();
        return showTab();
    }
    QString text(const char* name) const { return tab->findChild<QLabel*>(name)->text(); }
    void press(const char* name) { tab->findChild<QPushButton*>(name)->click(); }
    // The visible registrations as "id | mode text".
    QStringList rows() const {
        QStringList result;
        // Only visible rows count, so rows that exist but are hidden do not appear in the list.
        for (QWidget* row : tab->findChildren<QWidget*>("overrideRow")) {
            if (row->isVisible())
                result << row->findChild<QLabel*>("overrideID")->text() + " | " +
                              row->findChild<QLabel*>("overrideMode")->text();
        }
        return result;
    }
    // Counts visible rows only and returns null when the index runs past them. For example, 4
    // gives the fifth visible row's remove button.
    QPushButton* removeButton(int visibleIndex) const {
        for (QWidget* row : tab->findChildren<QWidget*>("overrideRow")) {
            if (row->isVisible() && visibleIndex-- == 0)
                return row->findChild<QPushButton*>("removeOverride");
        }
        return nullptr;
    }
};

TEST_F(InputSourcesTabTest, ShowsTheSourceItsJudgementAndTheRegistrationsInCharacterOrder) {
    // The first set is shown as English and the second as Japanese, and the English identifier is
    // stored in both.
    StoredOverrides::save(
        {{"xkb:us::eng", "Z.upper"}, {"ibus:anthy", "com.apple.keylayout.US", "xkb:us::eng"}}, defaults);
    makeTab();
    EXPECT_EQ(text("sourceValue"), "English (US)（xkb:us::eng）");
    // A source stored in both sets is judged Japanese here.
    EXPECT_EQ(text("modeValue"), "日本語");
    // Character order puts "Z.upper" before "com..." because uppercase Z sorts below lowercase c.
    EXPECT_EQ(rows(), (QStringList{"Z.upper | 英字として扱う", "com.apple.keylayout.US | 日本語として扱う",
                                   "ibus:anthy | 日本語として扱う", "xkb:us::eng | 英字として扱う",
                                   "xkb:us::eng | 日本語として扱う"}));
    EXPECT_FALSE(tab->findChild<QLabel*>("overridesEmpty")->isVisible());

    // 削除 on either row of a source in both sets removes both.
    removeButton(4)->click();
    // Both registrations of the English identifier go, leaving three rows, and its judgement falls
    // back to English.
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(text("modeValue"), "英字");
}

TEST_F(InputSourcesTabTest, TheThreeButtonsRegisterTheCurrentSourceAndTheJudgementFollowsAtOnce) {
    struct Step {
        const char* button;
        QStringList rows;
        const char* mode;
    };
    const Step steps[] = {
        {"treatAsJapanese", {"xkb:us::eng | 日本語として扱う"}, "日本語"},
        {"treatAsEnglish", {"xkb:us::eng | 英字として扱う"}, "英字"},
        {"treatAutomatically", {}, "英字"},
    };
    makeTab();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(tab->findChild<QLabel*>("overridesEmpty")->isVisible());
    EXPECT_EQ(text("overridesEmpty"), "登録はありません。");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        const int writes = defaults.writeCount;
        press(step.button);
        EXPECT_EQ(rows(), step.rows);
        EXPECT_EQ(text("modeValue"), step.mode);
        EXPECT_EQ(defaults.writeCount, writes + 1);
        EXPECT_EQ(tab->findChild<QLabel*>("overridesEmpty")->isVisible(), step.rows.isEmpty());
    }
}

TEST_F(InputSourcesTabTest, ButtonsActOnTheSourceCurrentAtThePress) {
    makeTab();
    // The source changes after the tab is built, so the press must use the source current at that
    // moment.
    input.source = {"ibus:mozc-jp", "Mozc"};
    input.announce();
    EXPECT_EQ(text("sourceValue"), "Mozc（ibus:mozc-jp）");
    press("treatAsEnglish");
    EXPECT_EQ(model->apps().overrides().english, (std::set<std::string, std::less<>>{"ibus:mozc-jp"}));
    EXPECT_EQ(text("modeValue"), "英字");

    // No readable source: only the parentheses, and the buttons act on the empty identifier.
    input.source = {"", ""};
    input.announce();
    EXPECT_EQ(text("sourceValue"), "（）");
    // With no registrations, the empty identifier is judged by the default overrides, and the
    // label must match that.
    EXPECT_EQ(text("modeValue"), InputSourcesTab::modeName(InputSourceOverrides{}.modeForSourceID("")));
    press("treatAsEnglish");
    // The empty identifier sorts before every other registration.
    EXPECT_EQ(rows(), (QStringList{" | 英字として扱う", "ibus:mozc-jp | 英字として扱う"}));
}

TEST_F(InputSourcesTabTest, NamesStayLiteralAndAModelSideChangeWritesNothing) {
    input.source = {"ibus:x&<b>y</b>", "A & <b>B</b>"};
    makeTab();
    auto* source = tab->findChild<QLabel*>("sourceValue");
    EXPECT_EQ(source->text(), "A & <b>B</b>（ibus:x&<b>y</b>）");
    EXPECT_EQ(source->textFormat(), Qt::PlainText);

    const int writes = defaults.writeCount;
    // A change made through the model writes once; the announce afterwards must not add a write.
    model->apps().setOverride("ibus:x&<b>y</b>", InputMode::english);
    EXPECT_EQ(defaults.writeCount, writes + 1);
    for (QLabel* label : tab->findChildren<QLabel*>("overrideID"))
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    input.announce();
    EXPECT_EQ(defaults.writeCount, writes + 1);

    for (QPushButton* button : tab->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->text().isEmpty());
        // Each button must have text, and a screen reader reads the same words.
        EXPECT_EQ(button->accessibleName(), button->text());
    }
}

TEST_F(InputSourcesTabTest, ScreenshotUnderAJapaneseFont) {
    const QFont font = QApplication::font();
    // The Japanese font is set for this test only and restored at its end.
    QApplication::setFont(QFont("Noto Sans CJK JP", 10));
    input.source = {"ibus:anthy", "Anthy"};
    // The long identifier shows how a row renders when it runs past the window's edge.
    StoredOverrides::save({{"ibus:mozc-jp", "com.example.Roman"},
                           {"xkb:us::eng",
                            "ibus:a.very.long.identifier.of.an.input.method.that."
                            "goes.on.past.the.edge.of.the.settings.window"}},
                          defaults);
    makeTab();
    const QString shots = QStringLiteral(TAPPINO_BINARY_DIR) + "/screenshots";
    QDir().mkpath(shots);
    QApplication::processEvents();  // the layouts settle on posted events
    EXPECT_TRUE(tab->grab().save(shots + "/input-sources-tab.png"));
    QApplication::setFont(font);
}

}  // namespace
}  // namespace tappino::test
