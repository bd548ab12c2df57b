#pragma once

#include "TabTestSupport.h"
#include "UiFixture.h"

#include <QApplication>
#include <QFontDatabase>
#include <QScrollArea>

#include <functional>
#include <memory>

namespace tappino::test {

// One settings tab over the fixture's model, and the ways its settings change.
template <typename Tab>
class KeyTabFixture : public UiFixture {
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

    std::unique_ptr<Tab> tab;

  private:
    std::unique_ptr<TabContext> m_context;
};

}  // namespace tappino::test
