#pragma once

#include "TabTestSupport.h"
#include "support/ModelFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/settings/TabContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QSignalSpy>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace tappino::test {

// A real model over fakes, the scripted dialogs and a spy on the settings change, for widget tests.
class UiFixture : public ModelFixture {
  protected:
    UiFixture() {
        make();
        settingsChanges = std::make_unique<QSignalSpy>(&model->settings(), &SettingsPart::changed);
    }

    TabContext context() { return TabContext{*model, dialogs}; }
    // Custom sounds in the store before the model is made again.
    void storeCustomSounds(const std::vector<nlohmann::json>& sounds) {
        defaults.setData("customSounds", nlohmann::json{{"sounds", nlohmann::json(sounds)}}.dump());
        make();
        settingsChanges = std::make_unique<QSignalSpy>(&model->settings(), &SettingsPart::changed);
    }
    static nlohmann::json customSoundJson(const std::string& uuid, const std::string& name, int pitch = 0) {
        return {{"id", "custom:" + uuid}, {"name", name},  {"fileName", uuid + ".caf"}, {"gain", 1.0},
                {"duration", 0.2},        {"pitch", pitch}};
    }
    int settingsWrites() const { return static_cast<int>(settingsChanges->count()); }

    ScriptedDialogs dialogs;
    std::unique_ptr<QSignalSpy> settingsChanges;
};

// One settings tab over the fixture's model at the window's page size, its controls found by object
// name, and the ways its settings change. showTab() for a tab that must hear its show and hide.
template <typename Tab>
class TabFixture : public UiFixture {
  public:
    Tab& makeTab() {
        tab.reset();
        tabContext = std::make_unique<TabContext>(context());
        tab = std::make_unique<Tab>(*tabContext);
        tab->resize(700, 440);
        return *tab;
    }
    Tab& showTab() {
        makeTab().show();
        return *tab;
    }
    template <typename T = QWidget>
    T* child(const char* name) const {
        T* found = tab->template findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A fresh model (the stored settings stay in the fake defaults) with the defaults and this edit.
    void remake(const std::function<void(DeciderSettings&)>& edit) {
        tab.reset();
        make();
        DeciderSettings settings = DeciderSettings::defaults();
        edit(settings);
        model->settings().set(settings);
        settingsChanges = std::make_unique<QSignalSpy>(&model->settings(), &SettingsPart::changed);
    }
    // Settings changed the way a set or the menu changes them: straight through the model.
    void changeSettings(const std::function<void(DeciderSettings&)>& edit) {
        DeciderSettings settings = model->settings().current();
        edit(settings);
        model->settings().set(settings);
    }
    // Exactly one write through the change handler, which saved exactly these settings.
    void expectWrittenOnce(const DeciderSettings& expected, const char* what) {
        EXPECT_EQ(settingsWrites(), 1) << what;
        EXPECT_EQ(settingsText(model->settings().current()), settingsText(expected)) << what;
        EXPECT_EQ(storedSettings(), nlohmann::json::parse(settingsText(expected))) << what;
    }
    // The window on the tab and, for a tab taller than the window, its whole content, under a
    // Japanese font for people to look at.
    void screenshot(SettingsTab which, const QString& name) {
        if (!saveTabScreenshot(context(), which, name))
            GTEST_SKIP() << "fonts-noto-cjk is not installed";
        const QFont saved = QApplication::font();
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
        makeTab();
        QWidget* content = tab->template findChild<QScrollArea*>()->widget();
        content->resize(content->width(), content->sizeHint().height());
        EXPECT_TRUE(
            content->grab().save(QStringLiteral(TAPPINO_BINARY_DIR "/screenshots/") + name + "-full.png"));
        tab.reset();
        QApplication::setFont(saved);
    }

    std::unique_ptr<TabContext> tabContext;
    std::unique_ptr<Tab> tab;
};

}  // namespace tappino::test
