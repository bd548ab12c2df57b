#pragma once

#include "app/platform/AppDirectory.h"
#include "app/platform/Defaults.h"

#include <QList>
#include <QString>

#include <optional>

namespace tappino {

// An application in whose foreground nothing sounds. The bundle id is its desktop-file id.
struct ExcludedApp {
    QString bundleID;
    QString name;

    friend bool operator==(const ExcludedApp&, const ExcludedApp&) = default;

    static constexpr std::string_view defaultsKey = "excludedApps";

    // An entry for the application a .desktop file describes; none without an id.
    static std::optional<ExcludedApp> makeFromAppURL(const QString& desktopFilePath, AppDirectory& apps);
    // The list with the new entry in place, or the list unchanged for a known id or the program's own.
    static QList<ExcludedApp> adding(const QString& bundleID, const QString& name,
                                     const QList<ExcludedApp>& list,
                                     const std::optional<QString>& ownBundleID);
    // By name as a file manager sorts: case ignored, digit runs by value, the locale's order; stable.
    static void sortByName(QList<ExcludedApp>& list);

    // Unreadable stored data reads as an empty list and stays stored as it is.
    static QList<ExcludedApp> loadList(const Defaults& defaults);
    static void saveList(const QList<ExcludedApp>& list, Defaults& defaults);

    static std::string encodeList(const QList<ExcludedApp>& list);
    static std::optional<QList<ExcludedApp>> decodeList(std::string_view data);
};

}  // namespace tappino
