/*
 * Fixture for sounds-tab tests that builds the tab over the archive fixture's real model, with
 * scripted dialogs and a tab context. Helpers seed the store with custom sounds before the model
 * is made, choose rows in the own-sounds list to reach the editor, send file drops to the drop
 * zone and wait for imports to finish. storeSounds drops the tab and remakes the model, so a test
 * calls makeTab after it.
 */
#pragma once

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

// The sounds tab over the real model, 700 x 520 like the settings window's page, with scripted dialogs.
class SoundsTabTest : public ArchiveFixture {
  protected:
    // Makes a model only when none exists, then a new context and tab. context is declared before
    // tab, so it is destroyed after the tab made from it.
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
        // The tab goes first, before make() replaces the model it was built over.
        tab.reset();
        defaults.setData("customSounds", nlohmann::json{{"sounds", nlohmann::json(sounds)}}.dump());
        make();
    }
    // "a" gives "custom:5a1b2c3d-0000-4000-8000-00000000000a".
    static std::string uuidOf(const std::string& key) { return "5a1b2c3d-0000-4000-8000-00000000000" + key; }
    static std::string idOf(const std::string& key) { return "custom:" + uuidOf(key); }
    // Store entry for an own sound: the file name is the uuid with .caf, and the duration is fixed
    // at 0.25.
    static nlohmann::json soundJson(const std::string& key, const std::string& name, double gain = 1.0,
                                    int pitch = 0) {
        const std::string uuid = uuidOf(key);
        return {{"id", "custom:" + uuid}, {"name", name},     {"fileName", uuid + ".caf"},
                {"gain", gain},           {"duration", 0.25}, {"pitch", pitch}};
    }
    // The editor, showing the own sound of the given row, chosen in the list.
    CustomSoundRow* row(int index) const {
        QListView* list = tab->ownSoundsList();
        // Choosing the row is what shows the editor; the check fails the test if the editor stays
        // hidden.
        list->setCurrentIndex(list->model()->index(index, 0));
        EXPECT_TRUE(tab->editor()->isVisible());
        return tab->editor();
    }
    // Inside the page's visible part, as the user sees it.
    bool inView(QWidget* widget) const {
        auto* area = tab->findChild<QScrollArea*>();
        // The widget's rectangle in viewport coordinates must lie wholly inside the viewport, so a
        // widget scrolled partly out of sight does not count.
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
        // An enter event goes first, as in a real drag, before the drop. The drop starts out
        // unaccepted, so the check shows that the zone accepted it.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(zone, &enter);
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        dropEvent.setAccepted(false);
        QCoreApplication::sendEvent(zone, &dropEvent);
        EXPECT_TRUE(dropEvent.isAccepted());
    }
    void waitUntilIdle() {
        // Imports run asynchronously; this waits up to two minutes for the importer to go idle.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model->imports().isImporting(); }, 120000));
    }
    QString q(const std::string& path) const { return QString::fromStdString(path); }

    ScriptedDialogs dialogs;
    std::unique_ptr<TabContext> context;
    std::unique_ptr<SoundsTab> tab;

    // Many own sounds in the store: "n0", "n1", ... with names "音 0", "音 1", ...
    static std::vector<nlohmann::json> manySounds(int count) {
        std::vector<nlohmann::json> sounds;
        for (int i = 0; i < count; ++i) {
            // Adding i to 100000000000 keeps the uuid's last group at twelve digits: i = 7 gives
            // 100000000007.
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
};

}  // namespace tappino::test
