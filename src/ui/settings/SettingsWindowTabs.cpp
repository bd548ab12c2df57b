/*
 * Holds the table of the nine tabs in a function-local static, built on the first call.
 * settingsWindowTab looks an entry up by the enum's integer value, so the table must list the tabs
 * in the enum's order. QT_TRANSLATE_NOOP only marks the titles for translation; the strings stored
 * here stay the untranslated keys. Entries with a null factory show a placeholder.
 */
#include "ui/settings/SettingsWindowTabs.h"

#include "ui/settings/ExcludedAppsTab.h"
#include "ui/settings/GeneralTab.h"
#include "ui/settings/InputSourcesTab.h"
#include "ui/settings/SetsTab.h"
#include "ui/settings/SoundsTab.h"

#include <QCoreApplication>

namespace tappino {

const std::array<SettingsWindowTab, 9>& settingsWindowTabs() {
    static const std::array<SettingsWindowTab, 9> tabs{{
        {SettingsTab::general, QT_TRANSLATE_NOOP("Tappino", "一般"), "preferences-system",
         makeTab<GeneralTab>},
        {SettingsTab::english, QT_TRANSLATE_NOOP("Tappino", "英字の音"), "format-text-bold", nullptr},
        {SettingsTab::japanese, QT_TRANSLATE_NOOP("Tappino", "日本語の音"), "preferences-desktop-font",
         nullptr},
        {SettingsTab::specialKeys, QT_TRANSLATE_NOOP("Tappino", "特別キー"),
         "preferences-desktop-keyboard-shortcuts", nullptr},
        {SettingsTab::sounds, QT_TRANSLATE_NOOP("Tappino", "音"), "audio-volume-high", makeTab<SoundsTab>},
        {SettingsTab::pitchScale, QT_TRANSLATE_NOOP("Tappino", "高さと音階"), "audio-x-generic", nullptr},
        {SettingsTab::sets, QT_TRANSLATE_NOOP("Tappino", "セット"), "edit-copy", makeTab<SetsTab>},
        {SettingsTab::excludedApps, QT_TRANSLATE_NOOP("Tappino", "鳴らさないアプリ"), "audio-volume-muted",
         makeTab<ExcludedAppsTab>},
        {SettingsTab::inputSources, QT_TRANSLATE_NOOP("Tappino", "入力ソース"), "input-keyboard",
         makeTab<InputSourcesTab>},
    }};
    return tabs;
}

const SettingsWindowTab& settingsWindowTab(SettingsTab tab) {
    // The index is the enum's value; at throws std::out_of_range for a value past the ninth entry.
    return settingsWindowTabs().at(static_cast<std::size_t>(tab));
}

}  // namespace tappino
