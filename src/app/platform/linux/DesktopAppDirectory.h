#pragma once

#include "app/platform/AppDirectory.h"

namespace tappino {

// Installed applications from their desktop files (the XDG applications folders).
class DesktopAppDirectory final : public AppDirectory {
  public:
    std::optional<InstalledApp> appForFile(const QString& desktopFilePath) override;
};

}  // namespace tappino
