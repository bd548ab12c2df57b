#pragma once

#include "UiFixture.h"
#include "ui/settings/SettingsWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace tappino::test {

// The texts a person sees on a screen, in layout order: group headers, labels, button and check-box
// texts, the pop-ups' current choices. Hidden widgets and what they hold are left out.
inline void collectTexts(QWidget* root, QLayout* layout, QStringList& texts);

inline void collectWidgetTexts(QWidget* root, QWidget* widget, QStringList& texts) {
    if (widget->isHidden() || !widget->isVisibleTo(root))
        return;
    if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty())
        texts << group->title();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        texts << label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        texts << button->text();
    else if (auto* combo = qobject_cast<QComboBox*>(widget))
        texts << combo->currentText();
    if (auto* scroll = qobject_cast<QScrollArea*>(widget); scroll && scroll->widget())
        collectWidgetTexts(root, scroll->widget(), texts);
    else if (widget->layout())
        collectTexts(root, widget->layout(), texts);
}

inline void collectTexts(QWidget* root, QLayout* layout, QStringList& texts) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget())
            collectWidgetTexts(root, item->widget(), texts);
        else if (item->layout())
            collectTexts(root, item->layout(), texts);
    }
}

inline QStringList visibleTexts(QWidget* root) {
    QStringList texts;
    if (root->layout())
        collectTexts(root, root->layout(), texts);
    return texts;
}

// Every visible control without an accessible name, by class and text.
inline QStringList unnamedControls(QWidget* root) {
    QStringList unnamed;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                             widget->inherits("QAbstractSlider");
        if (control && widget->isVisibleTo(root) && widget->accessibleName().isEmpty())
            unnamed << QString::fromLatin1(widget->metaObject()->className());
    }
    return unnamed;
}

// One settings tab over the fixture's model, and the ways its settings change.
template <typename Tab>
class TabFixture : public UiFixture {
  public:
    Tab& makeTab() {
        tab.reset();
        m_context = std::make_unique<TabContext>(context());
        tab = std::make_unique<Tab>(*m_context);
        tab->resize(700, 440);
        return *tab;
    }
    // A fresh model (the stored settings stay in the fake defaults) with the defaults and this edit.
    void remake(const std::function<void(DeciderSettings&)>& edit) {
        tab.reset();
        make();
        DeciderSettings settings = DeciderSettings::defaults();
        edit(settings);
        model->setSettings(settings);
        settingsChanges = std::make_unique<QSignalSpy>(model.get(), &AppModel::settingsChanged);
    }
    // Settings changed the way a set or the menu changes them: straight through the model.
    void changeSettings(const std::function<void(DeciderSettings&)>& edit) {
        DeciderSettings settings = model->settings();
        edit(settings);
        model->setSettings(settings);
    }
    // Exactly one write through the change handler, which saved exactly these settings.
    void expectWrittenOnce(const DeciderSettings& expected, const char* what) {
        EXPECT_EQ(settingsWrites(), 1) << what;
        EXPECT_EQ(settingsText(model->settings()), settingsText(expected)) << what;
        EXPECT_EQ(storedSettings(), nlohmann::json::parse(settingsText(expected))) << what;
    }
    // The window on the tab, and the tab's whole content, under a Japanese font, for people to look
    // at; fonts differ between machines, so nothing is compared.
    void screenshot(SettingsTab which, const QString& name) {
        if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
            GTEST_SKIP() << "fonts-noto-cjk is not installed";
        const QFont saved = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
        model->setSettingsTab(which);
        {
            SettingsWindow window(context());
            window.setAttribute(Qt::WA_DeleteOnClose, false);
            window.show();
            const QString shots = QStringLiteral(TAPPINO_BINARY_DIR "/screenshots");
            QDir().mkpath(shots);
            EXPECT_TRUE(window.grab().save(shots + "/" + name + ".png"));
            QWidget* content = window.page(which)->findChild<QScrollArea*>()->widget();
            EXPECT_TRUE(content->grab().save(shots + "/" + name + "-full.png"));
        }
        QApplication::setFont(saved);
    }

    std::unique_ptr<Tab> tab;

  private:
    std::unique_ptr<TabContext> m_context;
};

}  // namespace tappino::test
