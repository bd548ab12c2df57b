/*
 * Checks PitchScaleTab inside TabFixture: the texts and choices it shows, the same-scale warning's
 * visibility and placement, one settings write per control, and model-side changes shown without
 * writes. It also checks the scale preview's notes, timing and stopping. Helpers reach controls by
 * the section's object name and then the child's name. activate() emits a combo's activated signal
 * as a user choice would. pitches() and gaps() read the fake player's played notes as "sound
 * pitch" strings and millisecond spacings.
 */
#include "UiFixture.h"

#include "ui/settings/PitchScaleSection.h"
#include "ui/settings/PitchScaleTab.h"
#include "ui/widgets/StepperRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <functional>

namespace tappino::test {
namespace {

class PitchScaleTabTest : public TabFixture<PitchScaleTab> {
  public:
    template <typename T>
    T* control(const char* section, const char* name) const {
        // Looks up the section widget by object name, then the named control of type T inside it.
        return tab->findChild<QWidget*>(section)->findChild<T*>(name);
    }
    // Emits activated rather than setting the index, so the tab reacts as to a user choice. An
    // unknown text fails fatally inside this helper.
    void activate(const char* section, const char* name, const QString& text) const {
        auto* combo = control<QComboBox>(section, name);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        emit combo->activated(index);
    }
    QStringList pitches() const {
        QStringList shown;
        for (const PlayedSound& played : player.played)
            shown << QString::fromStdString(played.sound) + " " + QString::number(played.pitch);
        return shown;
    }
    // Milliseconds between the notes played.
    std::vector<long> gaps() const {
        std::vector<long> result;
        // Starts at 1, so n notes give n − 1 gaps, and zero or one note gives none.
        for (std::size_t i = 1; i < player.played.size(); ++i)
            result.push_back(static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   player.played[i].at - player.played[i - 1].at)
                                                   .count()));
        return result;
    }
};

// With every scale off, each section shows only its pitch stepper and scale checkbox. The
// stepper's value uses the minus sign "−" and "半音".
TEST_F(PitchScaleTabTest, TextsInOrderWithAndWithoutTheScale) {
    makeTab();
    const QStringList stepper{"高さ", "0 半音", "−", "+"};
    EXPECT_EQ(tabTexts(tab.get()),
              (QStringList{"## 高さと音階", "打鍵ごとに高さを少し揺らす", "## 英字"} + stepper +
               QStringList{"音階モード", "## 日本語"} + stepper + QStringList{"音階モード"}));

    // Turning the English scale on reveals its rows, with each combo's current choice in brackets.
    // Tonic 6 in a list that starts at C shows as "F♯ ファ♯". The Japanese pitch gains a "+" sign,
    // as in "+7 半音".
    changeSettings([](DeciderSettings& s) {
        s.englishPitch = -12;
        s.englishScale = ScaleSettings::make(true, ScaleKind::yonanukiMinor, 6, 2, ScaleMotion::keyPosition);
        s.japanesePitch = 7;
    });
    EXPECT_EQ(tabTexts(tab.get()), (QStringList{"## 高さと音階",
                                                "打鍵ごとに高さを少し揺らす",
                                                "## 英字",
                                                "高さ",
                                                "−12 半音",
                                                "−",
                                                "+",
                                                "音階モード",
                                                "音階",
                                                "[ヨナ抜き（短）]",
                                                "主音",
                                                "[F♯ ファ♯]",
                                                "音域",
                                                "[2 オクターブ]",
                                                "進み方",
                                                "[キーの位置]",
                                                "試聴",
                                                "## 日本語",
                                                "高さ",
                                                "+7 半音",
                                                "−",
                                                "+",
                                                "音階モード"}));
    EXPECT_EQ(unnamedControls(tab.get()), QStringList{});
    // The pop-ups offer every choice, in order.
    auto items = [&](const char* name) {
        QStringList texts;
        auto* combo = control<QComboBox>("englishSection", name);
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    EXPECT_EQ(items("scaleKind"), (QStringList{"長音階", "短音階", "ペンタトニック", "ヨナ抜き（短）", "都節",
                                               "琉球", "半音階"}));
    // Twelve tonics from C to B, so index 9 is "A ラ" and index 11 is "B シ", as used below.
    EXPECT_EQ(items("tonic").size(), 12);
    EXPECT_EQ(items("tonic").first(), "C ド");
    EXPECT_EQ(items("tonic").last(), "B シ");
    EXPECT_EQ(items("octaves"), (QStringList{"1 オクターブ", "2 オクターブ", "3 オクターブ"}));
    EXPECT_EQ(items("motion"), (QStringList{"上がっていく", "上がって下がる", "ランダム", "キーの位置"}));
}

// The warning shows only when both scales are on with the same kind and tonic. Differences in
// range or motion still warn, a different tonic or kind does not, and identical settings with both
// scales off do not.
TEST_F(PitchScaleTabTest, SameScaleWarningFollowsTheSettingsWarnings) {
    makeTab();
    auto* warning = tab->findChild<QLabel*>("sameScaleWarning");
    EXPECT_EQ(warning->text(), "英字と日本語が同じ音階です。聞き分けられません");
    struct Case {
        ScaleSettings english;
        ScaleSettings japanese;
        bool shown;
    };
    using K = ScaleKind;
    using M = ScaleMotion;
    const std::vector<Case> cases{
        {ScaleSettings::make(true, K::major, 0, 1, M::ascending),
         ScaleSettings::make(true, K::major, 0, 1, M::ascending), true},
        // Range and motion do not tell the modes apart.
        {ScaleSettings::make(true, K::major, 0, 1, M::ascending),
         ScaleSettings::make(true, K::major, 0, 3, M::random), true},
        {ScaleSettings::make(true, K::major, 0, 1, M::ascending),
         ScaleSettings::make(true, K::major, 2, 1, M::ascending), false},
        {ScaleSettings::make(true, K::major, 0, 1, M::ascending),
         ScaleSettings::make(true, K::minor, 0, 1, M::ascending), false},
        {ScaleSettings::make(true, K::major, 0, 1, M::ascending),
         ScaleSettings::make(false, K::major, 0, 1, M::ascending), false},
        {ScaleSettings::make(false, K::ryukyu, 4, 1, M::ascending),
         ScaleSettings::make(false, K::ryukyu, 4, 1, M::ascending), false},
    };
    for (const Case& c : cases) {
        changeSettings([&](DeciderSettings& s) {
            s.englishScale = c.english;
            s.japaneseScale = c.japanese;
        });
        // On failure, the message shows the Japanese kind's raw value and tonic.
        EXPECT_EQ(!warning->isHidden(), c.shown) << scaleKindRawValue(c.japanese.kind) << c.japanese.tonic;
    }
    // The warning is a row of its own after the two sections.
    EXPECT_EQ(tabTexts(tab.get()).last(), "音階モード");
}

// In the window at its size, with both modes' scale rows open (the page is taller than the window), the
// warning is seen whole wherever the page is scrolled: when the window opens on the same scales, and when
// the second scale is chosen, which leaves the controls where they were.
TEST_F(PitchScaleTabTest, TheSameScaleWarningIsInViewWithoutScrolling) {
    // The screens' font where it is installed: its lines are taller than the default's.
    const QFont font = QApplication::font();
    // This font's taller lines make the page overflow the window, which is what the placement
    // checks need.
    if (QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
    // Run one opens on identical scales. Run two opens on different ones, scrolls to the bottom
    // and then picks the same kind there, checking that the combo does not move on screen.
    for (const bool sameAtOpening : {true, false}) {
        SCOPED_TRACE(sameAtOpening);
        remake([&](DeciderSettings& s) {
            s.englishScale = ScaleSettings::make(true, ScaleKind::major, 0, 1, ScaleMotion::ascending);
            s.japaneseScale = ScaleSettings::make(true, sameAtOpening ? ScaleKind::major : ScaleKind::minor,
                                                  0, 1, ScaleMotion::ascending);
        });
        // The tab is chosen before the window exists so that it opens on the pitch-and-scale page.
        model->status().setSettingsTab(SettingsTab::pitchScale);
        const auto window = std::make_unique<SettingsWindow>(context());
        window->show();
        QApplication::processEvents();
        auto* page = window->page(SettingsTab::pitchScale)->findChild<PitchScaleTab*>();
        ASSERT_NE(page, nullptr);
        auto* warning = page->findChild<QLabel*>("sameScaleWarning");
        auto* area = page->findChild<QScrollArea*>();
        QScrollBar* bar = area->verticalScrollBar();
        // Without a scrollable range the scrolled cases would prove nothing, so this is a
        // precondition.
        ASSERT_GT(bar->maximum(), 0);
        auto* kind = page->japaneseSection()->findChild<QComboBox*>("scaleKind");
        const auto choose = [&](const QString& text) { emit kind->activated(kind->findText(text)); };
        if (!sameAtOpening) {
            EXPECT_FALSE(warning->isVisible());
            bar->setValue(bar->maximum());
            QApplication::processEvents();
            const QPoint kindAt = kind->mapTo(window.get(), QPoint());
            choose("長音階");
            QApplication::processEvents();
            EXPECT_EQ(kind->mapTo(window.get(), QPoint()), kindAt);
        }
        for (const int scrolled : {bar->maximum(), 0}) {
            bar->setValue(scrolled);
            QApplication::processEvents();
            EXPECT_TRUE(warning->isVisible());
            // Whole, inside the window and every area that could clip it.
            QRect seen(warning->mapTo(window.get(), QPoint()), warning->size());
            for (QWidget* outer = warning->parentWidget(); outer; outer = outer->parentWidget())
                seen &= QRect(outer->mapTo(window.get(), QPoint()), outer->size());
            EXPECT_EQ(seen.size(), warning->size()) << scrolled;
            // The warning sits outside the scroll area, so scrolling cannot move it out of view.
            // Its width must also hold the whole text on one line.
            EXPECT_FALSE(area->isAncestorOf(warning));
            EXPECT_GE(warning->contentsRect().width(),
                      warning->fontMetrics().horizontalAdvance(warning->text()));
        }
        // Choosing a different kind hides the warning again at the end of each run.
        choose("短音階");
        EXPECT_FALSE(warning->isVisible());
    }
    // Restores the application font replaced above so later tests use the default.
    QApplication::setFont(font);
}

// Each case starts from a fresh model with the English scale on, so its combos are visible. The
// expectation is the current settings with exactly one field changed, and it must be written once.
TEST_F(PitchScaleTabTest, EachControlWritesItsFieldOnce) {
    struct Case {
        const char* what;
        std::function<void(PitchScaleTabTest&)> act;
        std::function<void(DeciderSettings&)> expect;
    };
    const std::vector<Case> cases{
        {"jitter", [](PitchScaleTabTest& t) { t.tab->findChild<QCheckBox*>("pitchJitter")->click(); },
         [](DeciderSettings& s) { s.pitchJitter = true; }},
        {"English pitch up",
         [](PitchScaleTabTest& t) { t.control<StepperRow>("englishSection", "pitch")->upButton()->click(); },
         [](DeciderSettings& s) { s.englishPitch = 1; }},
        {"Japanese pitch down",
         [](PitchScaleTabTest& t) {
             t.control<StepperRow>("japaneseSection", "pitch")->downButton()->click();
         },
         [](DeciderSettings& s) { s.japanesePitch = -1; }},
        {"Japanese scale on",
         [](PitchScaleTabTest& t) { t.control<QCheckBox>("japaneseSection", "scaleEnabled")->click(); },
         [](DeciderSettings& s) { s.japaneseScale.enabled = true; }},
        {"kind", [](PitchScaleTabTest& t) { t.activate("englishSection", "scaleKind", "都節"); },
         [](DeciderSettings& s) { s.englishScale.kind = ScaleKind::miyakobushi; }},
        {"tonic", [](PitchScaleTabTest& t) { t.activate("englishSection", "tonic", "B シ"); },
         [](DeciderSettings& s) { s.englishScale.tonic = 11; }},
        {"octaves", [](PitchScaleTabTest& t) { t.activate("englishSection", "octaves", "3 オクターブ"); },
         [](DeciderSettings& s) { s.englishScale.octaves = 3; }},
        {"motion", [](PitchScaleTabTest& t) { t.activate("englishSection", "motion", "上がって下がる"); },
         [](DeciderSettings& s) { s.englishScale.motion = ScaleMotion::upDown; }},
    };
    for (const Case& c : cases) {
        remake([](DeciderSettings& s) { s.englishScale.enabled = true; });
        makeTab();
        DeciderSettings expected = model->settings().current();
        c.expect(expected);
        c.act(*this);
        expectWrittenOnce(expected, c.what);
    }
}

// changeSettings itself counts as one write; the tab only reflects the new values and adds none.
TEST_F(PitchScaleTabTest, ModelSideChangesShowWithoutWritingBack) {
    makeTab();
    changeSettings([](DeciderSettings& s) {
        s.pitchJitter = true;
        s.japanesePitch = -5;
        s.japaneseScale = ScaleSettings::make(true, ScaleKind::chromatic, 9, 3, ScaleMotion::random);
    });
    EXPECT_EQ(settingsWrites(), 1);
    EXPECT_TRUE(tab->findChild<QCheckBox*>("pitchJitter")->isChecked());
    auto* pitch = control<StepperRow>("japaneseSection", "pitch");
    EXPECT_EQ(pitch->valueLabel()->text(), "−5 半音");
    EXPECT_TRUE(control<QCheckBox>("japaneseSection", "scaleEnabled")->isChecked());
    EXPECT_EQ(control<QComboBox>("japaneseSection", "scaleKind")->currentText(), "半音階");
    EXPECT_EQ(control<QComboBox>("japaneseSection", "tonic")->currentText(), "A ラ");
    EXPECT_EQ(control<QComboBox>("japaneseSection", "octaves")->currentText(), "3 オクターブ");
    EXPECT_EQ(control<QComboBox>("japaneseSection", "motion")->currentText(), "ランダム");

    // The pitch stops at its bounds.
    changeSettings([](DeciderSettings& s) { s.japanesePitch = 12; });
    EXPECT_FALSE(pitch->upButton()->isEnabled());
    EXPECT_TRUE(pitch->downButton()->isEnabled());
    EXPECT_EQ(pitch->valueLabel()->text(), "+12 半音");
    EXPECT_EQ(settingsWrites(), 2);
}

// G major (tonic 7) over one octave runs from −5: −5, −3, −1, 0, 2, 4, 6, 7. Adding the English
// pitch 12 and the sound's own 10 gives 17 to 29, and values above 24 are played at 24.
TEST_F(PitchScaleTabTest, PreviewPlaysTheScaleOneNoteEvery150Milliseconds) {
    // Own pitch +10 on a base of 12: G major's top steps all land on 24, never above.
    const std::string uuid = "6f1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10";
    storeCustomSounds({customSoundJson(uuid, "mine", 10)});
    changeSettings([&](DeciderSettings& s) {
        s.englishSound = "custom:" + uuid;
        s.englishVolume = 0.5;
        s.englishPitch = 12;
        s.englishScale = ScaleSettings::make(true, ScaleKind::major, 7, 1, ScaleMotion::random);
    });
    makeTab();
    control<QPushButton>("englishSection", "scalePreview")->click();
    // The first note plays at once on click; advance() then plays the rest at 150 ms steps.
    ASSERT_EQ(player.played.size(), 1u);  // the first note at once
    advance(2000);
    const QString id = QString::fromStdString("custom:" + uuid);
    // The notes come out ascending even though the motion is random, which gives eight notes and
    // seven gaps.
    EXPECT_EQ(pitches(), (QStringList{id + " 17", id + " 19", id + " 21", id + " 22", id + " 24", id + " 24",
                                      id + " 24", id + " 24"}));
    EXPECT_EQ(gaps(), std::vector<long>(7, 150));
    EXPECT_EQ(player.played.front().volume, 0.5);
    EXPECT_FALSE(tab->englishSection()->isPreviewing());
}

// Without a Japanese sound the preview button is disabled, and calling startPreview directly plays
// nothing. Setting a sound enables the button.
TEST_F(PitchScaleTabTest, JapanesePreviewNeedsASound) {
    changeSettings([](DeciderSettings& s) { s.japaneseScale.enabled = true; });
    makeTab();
    auto* preview = control<QPushButton>("japaneseSection", "scalePreview");
    EXPECT_FALSE(preview->isEnabled());
    tab->japaneseSection()->startPreview();
    advance(1000);
    EXPECT_TRUE(player.played.empty());
    changeSettings([](DeciderSettings& s) { s.japaneseSound = "click"; });
    EXPECT_TRUE(preview->isEnabled());
}

// Each case lets two notes play: −12 at once and −10 after 150 ms. Pressing again restarts from
// the first note. Turning the scale off here or elsewhere, hiding the tab, or destroying it stops
// before the next note.
TEST_F(PitchScaleTabTest, PreviewStopsBeforeItsNextNote) {
    // C pentatonic over one octave: six notes from -12.
    const QStringList all{"click -12", "click -10", "click -8", "click -5", "click -3", "click 0"};
    struct Case {
        const char* what;
        std::function<void(PitchScaleTabTest&)> interrupt;
        QStringList played;
    };
    const std::vector<Case> cases{
        {"pressed again",
         [](PitchScaleTabTest& t) { t.control<QPushButton>("englishSection", "scalePreview")->click(); },
         QStringList{"click -12", "click -10"} + all},
        {"scale off here",
         [](PitchScaleTabTest& t) { t.control<QCheckBox>("englishSection", "scaleEnabled")->click(); },
         {"click -12", "click -10"}},
        {"scale off elsewhere",
         [](PitchScaleTabTest& t) {
             t.changeSettings([](DeciderSettings& s) { s.englishScale.enabled = false; });
         },
         {"click -12", "click -10"}},
        {"tab hidden", [](PitchScaleTabTest& t) { t.tab->hide(); }, {"click -12", "click -10"}},
        {"tab gone", [](PitchScaleTabTest& t) { t.tab.reset(); }, {"click -12", "click -10"}},
        // Another change keeps it going, and so does turning another mode's scale on.
        {"pitch changed",
         [](PitchScaleTabTest& t) { t.changeSettings([](DeciderSettings& s) { s.englishPitch = 3; }); }, all},
    };
    for (const Case& c : cases) {
        remake([](DeciderSettings& s) {
            s.englishScale = ScaleSettings::make(true, ScaleKind::pentatonic, 0, 1, ScaleMotion::ascending);
        });
        makeTab();
        tab->show();
        // Clears notes from setup so that only this preview's notes are compared.
        player.played.clear();
        tab->englishSection()->startPreview();
        advance(150);
        c.interrupt(*this);
        advance(2000);
        EXPECT_EQ(pitches(), c.played) << c.what;
        // After "tab gone" there is no tab. Otherwise the preview button is shown exactly when the
        // English scale is still on.
        if (tab) {
            EXPECT_EQ(tab->englishSection()->findChild<QPushButton*>("scalePreview")->isVisibleTo(tab.get()),
                      model->settings().current().englishScale.enabled)
                << c.what;
        }
    }
}

// Switching to another settings tab or closing the window stops the preview after its two notes.
TEST_F(PitchScaleTabTest, SwitchingTabsOrClosingTheWindowStopsThePreview) {
    for (const bool close : {false, true}) {
        remake([](DeciderSettings& s) { s.englishScale.enabled = true; });
        model->status().setSettingsTab(SettingsTab::pitchScale);
        auto* window = new SettingsWindow(context());
        window->show();
        auto* page = window->page(SettingsTab::pitchScale)->findChild<PitchScaleTab*>();
        ASSERT_NE(page, nullptr);
        player.played.clear();
        page->englishSection()->startPreview();
        advance(150);
        if (close)
            window->close();
        else
            model->status().setSettingsTab(SettingsTab::general);
        advance(2000);
        EXPECT_EQ(player.played.size(), 2u) << close;
        // After close, pending deferred deletions are processed to free the window; in the
        // switching run it is deleted directly.
        if (close)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        else
            delete window;
    }
}

// Both modes use the same kind and tonic with a Japanese sound, so the screenshot includes the
// same-scale warning even though range and motion differ.
TEST_F(PitchScaleTabTest, Screenshot) {
    changeSettings([](DeciderSettings& s) {
        s.englishPitch = -12;
        s.englishScale = ScaleSettings::make(true, ScaleKind::yonanukiMinor, 6, 2, ScaleMotion::upDown);
        s.japaneseScale = ScaleSettings::make(true, ScaleKind::yonanukiMinor, 6, 1, ScaleMotion::random);
        // A Japanese sound, so that the same scale shows its warning.
        s.japaneseSound = "click";
    });
    screenshot(SettingsTab::pitchScale, "settings-pitch-scale");
}

}  // namespace
}  // namespace tappino::test
