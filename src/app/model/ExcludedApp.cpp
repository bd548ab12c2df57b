/*
 * Builds, sorts and stores the list of excluded apps. Entries come from a desktop file through the
 * app directory, join only when new, and the list is kept in collated name order. It is stored as
 * a JSON array of objects holding bundleID and name, and is read back strictly.
 */
#include "app/model/ExcludedApp.h"

#include "core/Json.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace tappino {

std::optional<ExcludedApp> ExcludedApp::makeFromAppURL(const QString& desktopFilePath, AppDirectory& apps) {
    const std::optional<InstalledApp> app = apps.appForFile(desktopFilePath);
    // An app the directory cannot resolve, or one with an empty id, gives no entry.
    if (!app || app->id.isEmpty())
        return std::nullopt;
    return ExcludedApp{app->id, app->name};
}

QList<ExcludedApp> ExcludedApp::adding(const QString& bundleID, const QString& name,
                                       const QList<ExcludedApp>& list,
                                       const std::optional<QString>& ownBundleID) {
    if (ownBundleID && *ownBundleID == bundleID)
        return list;
    if (std::any_of(list.begin(), list.end(), [&](const ExcludedApp& a) { return a.bundleID == bundleID; }))
        return list;
    // The new entry is appended and the whole list re-sorted, so it lands at its name's place;
    // e.g. adding "Editor 10" to ["Editor 2"] puts it last, since numeric mode compares 10 with 2
    // by value.
    QList<ExcludedApp> result = list;
    result.append(ExcludedApp{bundleID, name});
    sortByName(result);
    return result;
}

void ExcludedApp::sortByName(QList<ExcludedApp>& list) {
    // The "C" locale compares code points and ignores numeric mode: take a neutral locale instead.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort keeps entries whose names collate equal, such as two apps of one name with
    // different ids, in their existing order.
    std::stable_sort(list.begin(), list.end(), [&](const ExcludedApp& a, const ExcludedApp& b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

std::string ExcludedApp::encodeList(const QList<ExcludedApp>& list) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const ExcludedApp& app : list)
        array.push_back({{"bundleID", app.bundleID.toStdString()}, {"name", app.name.toStdString()}});
    return dumpJson(array);
}

std::optional<QList<ExcludedApp>> ExcludedApp::decodeList(std::string_view data) {
    const std::optional<nlohmann::json> json = parseJson(data);
    if (!json || !json->is_array())
        return std::nullopt;
    QList<ExcludedApp> list;
    for (const nlohmann::json& element : *json) {
        // Any element that is not an object with string bundleID and name rejects the whole list
        // rather than being skipped.
        if (!element.is_object())
            return std::nullopt;
        const auto id = element.find("bundleID");
        const auto name = element.find("name");
        if (id == element.end() || name == element.end() || !id->is_string() || !name->is_string())
            return std::nullopt;
        list.append(ExcludedApp{QString::fromStdString(id->get<std::string>()),
                                QString::fromStdString(name->get<std::string>())});
    }
    return list;
}

QList<ExcludedApp> ExcludedApp::loadList(const Defaults& defaults) {
    const std::optional<std::string> data = defaults.data(defaultsKey);
    if (!data)
        return {};
    std::optional<QList<ExcludedApp>> list = decodeList(*data);
    if (!list)
        return {};
    // Stored order is not relied on: the list is re-sorted on each load, under the current locale.
    sortByName(*list);
    return *list;
}

void ExcludedApp::saveList(const QList<ExcludedApp>& list, Defaults& defaults) {
    defaults.setData(defaultsKey, encodeList(list));
}

}  // namespace tappino
