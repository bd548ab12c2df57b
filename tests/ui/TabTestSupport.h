#pragma once

#include "ui/settings/SettingsWindow.h"
#include "ui/settings/TabContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStringList>
#include <QWidget>

namespace tappino::test {

// Every text a tab shows, in the order of its layouts (top to bottom, leading to trailing): section
// titles, labels, buttons and the pop-ups' current entries ("[…]"); sliders as "slider". Hidden
// widgets are left out.
inline void collectTabTexts(QWidget* widget, QWidget* root, QStringList& texts);

inline void collectLayoutTexts(QLayout* layout, QWidget* root, QStringList& texts) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* child = item->widget())
            collectTabTexts(child, root, texts);
        else if (QLayout* inner = item->layout())
            collectLayoutTexts(inner, root, texts);
    }
}

inline void collectTabTexts(QWidget* widget, QWidget* root, QStringList& texts) {
    if (widget != root && !widget->isVisibleTo(root))
        return;
    if (auto* box = qobject_cast<QGroupBox*>(widget); box && !box->title().isEmpty())
        texts << "## " + box->title();
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty())
        texts << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        texts << button->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        texts << "[" + combo->currentText() + "]";
        return;
    }
    if (qobject_cast<QSlider*>(widget))
        texts << QStringLiteral("slider");
    if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
        if (scroll->widget())
            collectTabTexts(scroll->widget(), root, texts);
        return;
    }
    if (widget->layout())
        collectLayoutTexts(widget->layout(), root, texts);
}

inline QStringList tabTexts(QWidget* tab) {
    QStringList texts;
    collectTabTexts(tab, tab, texts);
    return texts;
}

// The controls (buttons, pop-ups, sliders) without an accessible name, by class and text.
inline QStringList unnamedControls(QWidget* tab) {
    QStringList unnamed;
    for (QWidget* child : tab->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(child) || qobject_cast<QComboBox*>(child) ||
                             qobject_cast<QSlider*>(child);
        if (control && child->accessibleName().isEmpty())
            unnamed << QString::fromLatin1(child->metaObject()->className()) + " " + child->objectName();
    }
    return unnamed;
}

// A picture of one tab in the settings window under a Japanese font, for people to look at (nothing
// compares pixels: fonts differ between machines). False when the font is not installed.
inline bool saveTabScreenshot(TabContext context, SettingsTab tab, const QString& name) {
    const QString family = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::families().contains(family))
        return false;
    const QFont saved = QApplication::font();
    QApplication::setFont(QFont(family, 10));
    context.model.status().setSettingsTab(tab);
    bool written = false;
    {
        SettingsWindow window(context);
        window.show();
        QApplication::processEvents();  // the layouts settle on posted events
        const QString folder = QStringLiteral(TAPPINO_BINARY_DIR "/screenshots");
        QDir().mkpath(folder);
        written = window.grab().save(folder + "/" + name + ".png");
        // A page taller than the window: its end too.
        for (QScrollArea* area : window.page(tab)->findChildren<QScrollArea*>()) {
            QScrollBar* bar = area->verticalScrollBar();
            if (area->isVisible() && bar->maximum() > 0) {
                bar->setValue(bar->maximum());
                QApplication::processEvents();
                written = window.grab().save(folder + "/" + name + "-end.png") && written;
                break;
            }
        }
    }
    QApplication::setFont(saved);
    return written;
}

}  // namespace tappino::test
