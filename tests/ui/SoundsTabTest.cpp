#include "support/ArchiveFixture.h"
#include "support/ScriptedDialogs.h"

#include "app/labels/DisplayLabels.h"
#include "app/labels/SoundLabels.h"
#include "core/BuiltInSounds.h"
#include "core/SoundCategory.h"
#include "ui/settings/CustomSoundRow.h"
#include "ui/settings/SoundsTab.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/DropZone.h"
#include "ui/widgets/ImportingIndicator.h"
#include "ui/widgets/NameField.h"
#include "ui/widgets/StepperRow.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <filesystem>

namespace tappino::test {
namespace {

class SoundsTabTest : public ArchiveFixture {
  protected:
    SoundsTab& makeTab() {
        if (!model)
            make();
        context = std::make_unique<TabContext>(TabContext{*model, dialogs});
        tab = std::make_unique<SoundsTab>(*context);
        tab->resize(700, 520);
        tab->show();
        // Focus moves, and leaves a field, only in the active window.
        tab->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        return *tab;
    }
    // Custom sounds in the store before the model is made.
    void storeSounds(const std::vector<nlohmann::json>& sounds) {
        tab.reset();
        defaults.setData("customSounds", nlohmann::json{{"sounds", nlohmann::json(sounds)}}.dump());
        make();
    }
    // "a" gives "custom:5a1b2c3d-0000-4000-8000-00000000000a".
    static std::string uuidOf(const std::string& key) { return "5a1b2c3d-0000-4000-8000-00000000000" + key; }
    static std::string idOf(const std::string& key) { return "custom:" + uuidOf(key); }
    static nlohmann::json soundJson(const std::string& key, const std::string& name, double gain = 1.0,
                                    int pitch = 0) {
        const std::string uuid = uuidOf(key);
        return {{"id", "custom:" + uuid}, {"name", name},     {"fileName", uuid + ".caf"},
                {"gain", gain},           {"duration", 0.25}, {"pitch", pitch}};
    }
    // The editor, showing the own sound of the given row, chosen in the list.
    CustomSoundRow* row(int index) const {
        QListView* list = tab->ownSoundsList();
        list->setCurrentIndex(list->model()->index(index, 0));
        EXPECT_TRUE(tab->editor()->isVisible());
        return tab->editor();
    }
    // Inside the page's visible part, as the user sees it.
    bool inView(QWidget* widget) const {
        auto* area = tab->findChild<QScrollArea*>();
        const QRect placed(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        return widget->isVisible() && area->viewport()->rect().contains(placed);
    }
    const CustomSound& stored(std::size_t index) const {
        return AppModelTestAccess::soundStore(*model).library.sounds.at(index);
    }
    void drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        auto* zone = tab->findChild<DropZone*>("soundDropZone");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone, &enter);
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        dropEvent.setAccepted(false);
        QCoreApplication::sendEvent(zone, &dropEvent);
        EXPECT_TRUE(dropEvent.isAccepted());
    }
    void waitUntilIdle() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->imports().isImporting(); }, 120000));
    }
    QString q(const std::string& path) const { return QString::fromStdString(path); }

    ScriptedDialogs dialogs;
    std::unique_ptr<TabContext> context;
    std::unique_ptr<SoundsTab> tab;
};

TEST_F(SoundsTabTest, EveryBuiltInSoundHasAPreviewUnderItsCategory) {
    makeTab();
    // Folded at first, and built only when unfolded.
    EXPECT_FALSE(tab->builtInToggle()->isChecked());
    EXPECT_EQ(tab->findChildren<QPushButton*>("previewBuiltIn").size(), 0);
    EXPECT_EQ(tab->builtInToggle()->accessibleName(), "内蔵の音");
    tab->builtInToggle()->setFocus();
    QTest::keyClick(tab->builtInToggle(), Qt::Key_Space);
    EXPECT_TRUE(tab->builtInToggle()->isChecked());
    QStringList titles;
    for (QLabel* title : tab->findChildren<QLabel*>("categoryTitle"))
        titles << title->text();
    QStringList expected;
    for (SoundCategory category : soundCategoryAllCases())
        expected << soundCategoryDisplayName(category);
    EXPECT_EQ(titles, expected);
    const auto previews = tab->findChildren<QPushButton*>("previewBuiltIn");
    ASSERT_EQ(previews.size(), static_cast<qsizetype>(BuiltInSounds::all().size()));
    EXPECT_EQ(previews.size(), 231);
    previews.back()->click();
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0].volume, 0.6);
    EXPECT_EQ(player.played[0].pitch, 0.0);
    EXPECT_TRUE(BuiltInSounds::soundForID(player.played[0].sound));
}

TEST_F(SoundsTabTest, TheHintShowsOnlyWithoutOwnSounds) {
    makeTab();
    EXPECT_TRUE(tab->findChild<QLabel*>("hint")->isVisible());
    EXPECT_EQ(tab->findChild<QLabel*>("hint")->text(),
              "音のファイル（wav・aiff・caf・mp3・m4a）やフォルダをここへドラッグすると追加できます。");
    storeSounds({soundJson("a", "<b>x & y", 1.0, -3)});
    makeTab();
    EXPECT_FALSE(tab->findChild<QLabel*>("hint")->isVisible());
    CustomSoundRow* shown = row(0);
    EXPECT_EQ(shown->findChild<NameField*>()->text(), "<b>x & y");
    // printf's rounding: 0.25 is exact and goes to the even digit.
    EXPECT_EQ(shown->findChild<QLabel*>("duration")->text(), "0.2 秒");
    EXPECT_EQ(shown->findChild<QLabel*>("gainText")->text(), "×1.00");
    EXPECT_EQ(shown->findChild<StepperRow*>()->valueLabel()->text(), "−3 半音");
    shown->findChild<QPushButton*>("previewSound")->click();
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0], (PlayedSound{idOf("a"), 0.6, -3.0, {}}));
}

TEST_F(SoundsTabTest, NamesCommitOnReturnAlwaysAndOnLeavingOnlyWhenChanged) {
    storeSounds({soundJson("a", "雨"), soundJson("b", "風")});
    makeTab();
    auto* field = row(0)->findChild<NameField*>();
    QWidget* elsewhere = tab->ownSoundsList();
    const int writes = defaults.writeCount;
    player.customSounds.clear();

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(defaults.writeCount, writes + 1);
    elsewhere->setFocus();
    EXPECT_EQ(defaults.writeCount, writes + 1);
    field->setFocus();
    elsewhere->setFocus();
    EXPECT_EQ(defaults.writeCount, writes + 1);

    field->setFocus();
    field->setText("  小雨 ");
    elsewhere->setFocus();
    EXPECT_EQ(stored(0).name(), "小雨");
    EXPECT_EQ(model->sounds().list()[0].name(), "小雨");
    EXPECT_EQ(field->text(), "小雨");
    EXPECT_EQ(defaults.writeCount, writes + 2);

    field->setFocus();
    field->setText(" \t ");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(stored(0).name(), "小雨");
    EXPECT_EQ(field->text(), "小雨");
    // A rename leaves the player's sounds alone.
    EXPECT_TRUE(player.customSounds.empty());
}

TEST_F(SoundsTabTest, GainIsStoredWhenTheDragEndsAndAtOnceFromTheKeyboard) {
    storeSounds({soundJson("a", "雨")});
    makeTab();
    QSlider* slider = row(0)->gainSlider();
    auto* text = row(0)->findChild<QLabel*>("gainText");
    const int writes = defaults.writeCount;

    slider->setSliderDown(true);
    slider->setValue(1500);
    EXPECT_EQ(text->text(), "×1.50");
    slider->setValue(1750);
    EXPECT_EQ(text->text(), "×1.75");
    EXPECT_EQ(defaults.writeCount, writes);
    EXPECT_EQ(stored(0).gain(), 1.0);
    slider->setSliderDown(false);
    EXPECT_EQ(defaults.writeCount, writes + 1);
    EXPECT_DOUBLE_EQ(stored(0).gain(), 1.75);
    EXPECT_DOUBLE_EQ(player.customSounds.at(0).first.gain(), 1.75);

    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(text->text(), "×2.00");
    EXPECT_DOUBLE_EQ(stored(0).gain(), 2.0);
    EXPECT_EQ(defaults.writeCount, writes + 2);
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(text->text(), "×0.25");
    EXPECT_DOUBLE_EQ(stored(0).gain(), 0.25);
}

TEST_F(SoundsTabTest, PitchStepsOnceAPressWithinTwelveSemitones) {
    storeSounds({soundJson("a", "雨", 1.0, 11)});
    makeTab();
    auto* stepper = row(0)->findChild<StepperRow*>();
    stepper->upButton()->click();
    EXPECT_EQ(stored(0).pitch(), 12);
    EXPECT_EQ(stepper->valueLabel()->text(), "+12 半音");
    EXPECT_FALSE(stepper->upButton()->isEnabled());
    EXPECT_EQ(player.customSounds.at(0).first.pitch(), 12);
    for (int i = 0; i < 30; ++i)
        stepper->downButton()->click();
    EXPECT_EQ(stored(0).pitch(), -12);
    EXPECT_FALSE(stepper->downButton()->isEnabled());
    EXPECT_EQ(stepper->valueLabel()->text(), "−12 半音");
}

TEST_F(SoundsTabTest, DeleteSaysWhatItChanges) {
    const std::string id = idOf("a");
    DeciderSettings plain;
    DeciderSettings japanese;
    japanese.japaneseSound = id;
    DeciderSettings specialKey;
    specialKey.specialKeys[SpecialKey::returnKey] = SpecialKeySound::make(id, 0.6, KeyScope::both, 0);
    const QString notUsed = "元には戻せません。";
    const QString usedJapanese =
        "元には戻せません。使っている設定は既定の音に戻ります（日本語の音に使っている場合は無音になります）"
        "。";
    const QString used = "元には戻せません。使っている設定は既定の音に戻ります。";
    const struct {
        const char* what;
        DeciderSettings current;
        std::optional<DeciderSettings> savedSet;
        QString message;
    } cases[] = {
        {"nowhere", plain, plain, notUsed},
        {"the current Japanese sound", japanese, std::nullopt, usedJapanese},
        {"a saved set's Japanese sound", plain, japanese, usedJapanese},
        {"a saved set's special key", plain, specialKey, used},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SoundSet> sets = {};
        if (c.savedSet)
            sets.push_back(SoundSet::make(*Uuid::parse("5A1B2C3D-0000-4000-8000-000000000001"), "s",
                                          *c.savedSet, false));
        EXPECT_EQ(SoundsTab::deleteMessage(c.current, sets, id), c.message);
    }

    storeSounds({soundJson("a", "<b>x & y"), soundJson("b", "風")});
    DeciderSettings current = model->settings().current();
    current.japaneseSound = id;
    model->settings().set(current);
    makeTab();
    dialogs.alertAnswers = {1, 0};
    row(0)->findChild<QPushButton*>("deleteSound")->click();
    ASSERT_EQ(dialogs.alerts.size(), 1u);
    EXPECT_EQ(dialogs.alerts[0].message, "「<b>x & y」を削除しますか？");
    EXPECT_EQ(dialogs.alerts[0].informativeText, usedJapanese);
    EXPECT_EQ(dialogs.buttonTexts(0), QStringList({"削除", "キャンセル"}));
    EXPECT_EQ(model->sounds().list().size(), 2u);
    row(0)->findChild<QPushButton*>("deleteSound")->click();
    ASSERT_EQ(model->sounds().list().size(), 1u);
    EXPECT_EQ(model->settings().current().japaneseSound, std::nullopt);
    EXPECT_EQ(row(0)->findChild<NameField*>()->text(), "風");
}

TEST_F(SoundsTabTest, ResultLinesTellWhatTheImportDid) {
    makeTab();
    std::filesystem::create_directory(file("empty"));
    testing::writeText(file("notes.txt"), "text");
    dialogs.openAnswers = {{q(wav("短い.wav", 0.2)), q(wav("長い.wav", 3.0)), q(file("notes.txt"))},
                           {q(file("empty"))}};
    tab->findChild<QPushButton*>("addSounds")->click();
    ASSERT_EQ(dialogs.openPanels.size(), 1u);
    EXPECT_EQ(dialogs.openPanels[0].message, "追加する音のファイルかフォルダを選んでください");
    EXPECT_TRUE(dialogs.openPanels[0].allowsFiles && dialogs.openPanels[0].allowsFolders &&
                dialogs.openPanels[0].allowsMultiple);
    EXPECT_FALSE(tab->findChild<QPushButton*>("addSounds")->isEnabled());
    EXPECT_TRUE(tab->findChild<ImportingIndicator*>("importingIndicator")->isVisible());
    waitUntilIdle();
    EXPECT_TRUE(tab->findChild<QPushButton*>("addSounds")->isEnabled());
    EXPECT_FALSE(tab->findChild<ImportingIndicator*>("importingIndicator")->isVisible());
    EXPECT_EQ(tab->resultLines(),
              QStringList({"2 件追加しました", "1 件は対応していない形式のため飛ばしました: notes.txt",
                           "1 件は長いので先頭 2 秒だけ使います"}));
    QStringList shown;
    for (QLabel* label : tab->findChildren<QLabel*>("resultLine")) {
        if (label->isVisible())
            shown << label->text();
    }
    EXPECT_EQ(shown, tab->resultLines());

    tab->findChild<QPushButton*>("addSounds")->click();
    waitUntilIdle();
    EXPECT_EQ(tab->resultLines(),
              QStringList({"1 件は取り込めませんでした: empty（音のファイルがありませんでした）"}));

    // A second import while one runs is refused for every file.
    tab->addSounds({q(wav("a.wav", 0.2))});
    tab->addSounds({q(file("a.wav"))});
    EXPECT_EQ(tab->resultLines(),
              QStringList({"1 件は取り込めませんでした: a.wav（ほかの取り込みの最中です）"}));
    waitUntilIdle();
    tab->showResults({});
    EXPECT_EQ(tab->resultLines(), QStringList({"取り込む音がありませんでした"}));
}

TEST_F(SoundsTabTest, ADropImportsTheSoundsFirstAsOneImportThenEachSetFileInOrder) {
    makeTab();
    const std::string set = archive("set.TAPPINOSET", "夜", {0.2});
    std::vector<std::string> order;
    QObject::connect(&model->sounds(), &OwnSoundsPart::changed, [&] { order.push_back("sounds"); });
    dialogs.onAlert = [&](const AlertRequest& alert) { order.push_back(alert.message.toStdString()); };
    dialogs.alertAnswers = {0, 1};
    drop({q(wav("a.wav", 0.2)), q(set), q(wav("b.wav", 0.2))});
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.alerts.size() == 2 && !model->imports().isImporting(); },
                                120000));
    EXPECT_EQ(order, (std::vector<std::string>{"sounds", "音のセット「夜」を取り込みますか？", "sounds",
                                               "「夜」を取り込みました"}));
    EXPECT_EQ(tab->resultLines(), QStringList({"2 件追加しました"}));

    // Only set files: the last report stays.
    dialogs.alertAnswers = {1};
    drop({q(set)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialogs.alerts.size() == 3; }, 120000));
    EXPECT_EQ(tab->resultLines(), QStringList({"2 件追加しました"}));
}

TEST_F(SoundsTabTest, EveryButtonIsNamedByItsText) {
    storeSounds({soundJson("a", "A & B")});
    makeTab();
    for (QAbstractButton* button : tab->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_FALSE(button->accessibleName().isEmpty());
        if (!qobject_cast<QToolButton*>(button)) {
            EXPECT_EQ(button->accessibleName(), button->text());
        }
    }
    EXPECT_EQ(row(0)->gainSlider()->accessibleName(), "音量の補正");
}

// Many own sounds in the store: "n0", "n1", ... with names "音 0", "音 1", ...
std::vector<nlohmann::json> manySounds(int count) {
    std::vector<nlohmann::json> sounds;
    for (int i = 0; i < count; ++i) {
        const std::string uuid = "00000000-0000-4000-8000-" + std::to_string(100000000000 + i);
        sounds.push_back({{"id", "custom:" + uuid},
                          {"name", "音 " + std::to_string(i)},
                          {"fileName", uuid + ".caf"},
                          {"gain", 1.0},
                          {"duration", 0.4},
                          {"pitch", 0}});
    }
    return sounds;
}

TEST_F(SoundsTabTest, TheTabHoldsNoWidgetPerOwnSound) {
    storeSounds(manySounds(1));
    makeTab();
    const auto few = tab->findChildren<QWidget*>().size();
    storeSounds(manySounds(300));
    makeTab();
    EXPECT_EQ(tab->findChildren<QWidget*>().size(), few);
    EXPECT_EQ(tab->ownSoundsList()->model()->rowCount(), 300);
    // The list scrolls its rows: the page stays as tall as with one sound.
    EXPECT_LT(tab->ownSoundsList()->height(), 300);
}

TEST_F(SoundsTabTest, OwnSoundsAreInReachAndAnImportShowsItsSoundsAndReport) {
    storeSounds(manySounds(40));
    makeTab();
    // Without scrolling, after the folded built-in list.
    EXPECT_TRUE(inView(tab->ownSoundsList()));
    EXPECT_LT(tab->builtInToggle()->mapTo(tab.get(), QPoint()).y(),
              tab->ownSoundsList()->mapTo(tab.get(), QPoint()).y());
    EXPECT_EQ(tab->editor()->findChild<NameField*>()->text(), "音 0");

    dialogs.openAnswers = {{q(wav("雨だれ.wav", 0.2)), q(wav("風.wav", 0.2))}};
    tab->findChild<QPushButton*>("addSounds")->click();
    waitUntilIdle();
    QApplication::processEvents();
    ASSERT_EQ(model->sounds().list().size(), 42u);
    EXPECT_EQ(tab->ownSoundsList()->currentIndex().row(), 40);
    EXPECT_EQ(tab->editor()->findChild<NameField*>()->text(), "雨だれ");
    const QRect current = tab->ownSoundsList()->visualRect(tab->ownSoundsList()->currentIndex());
    EXPECT_TRUE(tab->ownSoundsList()->viewport()->rect().contains(current));
    QList<QLabel*> report;
    for (QLabel* label : tab->findChildren<QLabel*>("resultLine")) {
        if (label->isVisible())
            report << label;
    }
    ASSERT_EQ(report.size(), 1);
    EXPECT_EQ(report[0]->text(), "2 件追加しました");
    EXPECT_TRUE(inView(report[0]));
    EXPECT_TRUE(inView(tab->editor()));
}

TEST_F(SoundsTabTest, ALongNameStaysInsideTheTabAndIsReadWhole) {
    const QString name = QString(QStringLiteral("とても長い名前の自分の音")).repeated(5);
    storeSounds({soundJson("a", name.toStdString()), soundJson("b", "風")});
    makeTab();
    QApplication::processEvents();
    for (QWidget* widget : tab->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const QRect placed(widget->mapTo(tab.get(), QPoint(0, 0)), widget->size());
        EXPECT_LE(placed.right(), tab->width()) << widget->metaObject()->className();
    }
    QListView* list = tab->ownSoundsList();
    EXPECT_LT(list->viewport()->width(), list->fontMetrics().horizontalAdvance(name));
    const QModelIndex first = list->model()->index(0, 0);
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), name);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), "自分の音");
    ASSERT_GE(accessible->childCount(), 2);
    EXPECT_EQ(accessible->child(0)->text(QAccessible::Name), name);
    EXPECT_EQ(accessible->child(0)->text(QAccessible::Description), "0.2 秒 ×1.00 0 半音");
    auto* field = tab->editor()->findChild<NameField*>();
    EXPECT_EQ(field->text(), name);
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(field->toolTip(), name);
}

TEST_F(SoundsTabTest, ScreenshotUnderAJapaneseFont) {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    const QFont font = QApplication::font();
    QApplication::setFont(QFont("Noto Sans CJK JP", 10));
    storeSounds(
        {soundJson("a", "<b>x & y</b> とても長い名前の自分の音", 1.3, -5), soundJson("b", "風", 0.5, 12)});
    makeTab();
    tab->showResults({{}, {{"notes.txt", SoundImporter::unsupportedReason()}}, {}});
    const QString shots = QStringLiteral(TAPPINO_BINARY_DIR) + "/screenshots";
    QDir().mkpath(shots);
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sounds-tab.png"));
    auto* area = tab->findChild<QScrollArea*>();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sounds-tab-own-sounds.png"));
    // A sixty-character name and a thousand more sounds, the built-in list unfolded and folded.
    std::vector<nlohmann::json> many = manySounds(1000);
    many.insert(
        many.begin(),
        soundJson("a", QString(QStringLiteral("とても長い名前の自分の音")).repeated(5).toStdString()));
    storeSounds(many);
    makeTab();
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sounds-tab-1000.png"));
    tab->builtInToggle()->setChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(tab->grab().save(shots + "/sounds-tab-built-in.png"));
    QApplication::setFont(font);
}

}  // namespace
}  // namespace tappino::test
