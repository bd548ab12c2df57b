#pragma once

#include "support/ModelFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/settings/TabContext.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QWidget>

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

}  // namespace tappino::test
