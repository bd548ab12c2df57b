/*
 * Fixture for the sets tab: makeTab builds a TabContext over the model and the scripted dialogs,
 * then a SetsTab of fixed size, shown and active. Its helpers choose a set in the list, write the
 * list and the editor as short strings for whole-line comparisons, find a series row by its shown
 * name and deliver drops to the tab's drop zone. The model must exist before addUserSet is called;
 * makeTab creates it when a test has not.
 */
#pragma once

#include "support/ArchiveFixture.h"
#include "support/ScriptedDialogs.h"

#include "app/labels/SoundLabels.h"
#include "core/BuiltInSoundSeries.h"
#include "core/BuiltInSoundSets.h"
#include "core/SystemRandomSource.h"
#include "ui/settings/SeriesRow.h"
#include "ui/settings/SetRow.h"
#include "ui/settings/SetsTab.h"
#include "ui/settings/SetsTabList.h"
#include "ui/settings/TabContext.h"
#include "ui/widgets/DropZone.h"
#include "ui/widgets/ImportingIndicator.h"
#include "ui/widgets/NameField.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <filesystem>

namespace tappino::test {

// The sets tab over the real model, 700 x 520 like the settings window's page, with scripted dialogs.
class SetsTabTest : public ArchiveFixture {
  protected:
    SetsTab& makeTab() {
        // A test that called make() first, to prepare the model, keeps that model.
        if (!model)
            make();
        context = std::make_unique<TabContext>(TabContext{*model, dialogs});
        tab = std::make_unique<SetsTab>(*context);
        tab->resize(700, 520);
        tab->show();
        // Focus moves, and leaves a field, only in the active window.
        tab->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        return *tab;
    }
    SoundSet addUserSet(const std::string& name) {
        // Stored straight into the set store, then reloaded so the model's list includes it; the
        // returned set carries the new id.
        const SoundSet set = AppModelTestAccess::setStore(*model).add(name, model->settings().current());
        AppModelTestAccess::reloadSets(*model);
        return set;
    }
    // The list's model is taken to be a SoundSetsModel.
    SoundSetsModel& sets() const { return *qobject_cast<SoundSetsModel*>(tab->setsList()->model()); }
    // The editor, showing the given set, chosen in the list.
    SetRow* choose(const Uuid& id) const {
        // rowOf gives a negative row for an unknown id, which fails the check.
        const int row = sets().rowOf(id);
        EXPECT_GE(row, 0);
        // Making the row current is what brings the editor to this set.
        tab->setsList()->setCurrentIndex(sets().index(row));
        EXPECT_TRUE(tab->editor()->isVisible());
        EXPECT_EQ(tab->editor()->set()->id(), id);
        return tab->editor();
    }
    // Each row of the list as "mark name badge", the mark "✓" or "·".
    QStringList rowTexts() const {
        QStringList texts;
        for (int row = 0; row < sets().rowCount(); ++row) {
            const QModelIndex index = sets().index(row);
            // A current built-in set reads "✓ 静か 内蔵", a user set that is not current "· 旅".
            texts << (index.data(SoundSetsModel::activeRole).toBool() ? "✓ " : "· ") +
                         index.data().toString() +
                         (index.data(SoundSetsModel::builtInRole).toBool() ? " 内蔵" : "");
        }
        return texts;
    }
    // The chosen set's controls as "mark name badge | buttons"; a user set's name in brackets.
    QString editorText() const {
        SetRow* row = tab->editor();
        // No pixmap on the mark means the set is not current.
        QString text = row->findChild<QLabel*>("currentMark")->pixmap().isNull() ? "· " : "✓ ";
        auto* field = row->findChild<NameField*>();
        // The name field is shown only for user sets; a built-in shows its name label and badge
        // instead.
        text += field->isVisible() ? "[" + field->text() + "]"
                                   : row->findChild<QLabel*>("setName")->text() + " " +
                                         row->findChild<QLabel*>("builtInBadge")->text();
        QStringList buttons;
        // Only visible buttons, in child order, so actions a set lacks drop out of the string.
        for (QPushButton* button : row->findChildren<QPushButton*>()) {
            if (button->isVisible())
                buttons << button->text();
        }
        return text + " | " + buttons.join(' ');
    }
    SeriesRow* seriesRow(const SoundSeries& series) const {
        const QString name = soundSeriesDisplayName(series);
        for (SeriesRow* row : tab->findChildren<SeriesRow*>()) {
            // Rows are matched by the series name they show.
            if (row->findChild<QLabel*>("seriesName")->text() == name)
                return row;
        }
        return nullptr;
    }
    // Delivers a drag enter and then a drop to the drop zone, in the order a real drag sends them.
    void drop(const QList<QUrl>& urls, const QString& text = {}) {
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        auto* zone = tab->findChild<DropZone*>("setDropZone");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Qt events start out accepted, so each is cleared first; acceptance afterwards can only
        // come from the zone's handlers.
        enter.setAccepted(false);
        QCoreApplication::sendEvent(zone, &enter);
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        dropEvent.setAccepted(false);
        QCoreApplication::sendEvent(zone, &dropEvent);
        // Records the drop's outcome, not the enter's.
        lastDropAccepted = dropEvent.isAccepted();
    }

    ScriptedDialogs dialogs;
    // Declared before tab, so the tab is destroyed first and never outlives its context.
    std::unique_ptr<TabContext> context;
    std::unique_ptr<SetsTab> tab;
    bool lastDropAccepted = false;
};

}  // namespace tappino::test
