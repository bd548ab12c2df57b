#pragma once

#include "app/platform/Defaults.h"

#include <map>
#include <string>
#include <vector>

namespace tappino {

// In-memory defaults for tests. `failWrites` makes every write fail without changing anything,
// as a full disk or a read-only config folder would.
class FakeDefaults final : public Defaults {
  public:
    QVariant value(std::string_view key) const override {
        const auto it = values.find(std::string(key));
        return it == values.end() ? QVariant() : it->second;
    }
    bool setValue(std::string_view key, const QVariant& value) override {
        ++writeCount;
        if (failWrites) {
            reportSave(SaveProblem{SaveProblem::Cause::full, "/config"});
            return false;
        }
        if (backupOwed)
            keepBackup();
        values[std::string(key)] = value;
        reportSave(std::nullopt);
        return true;
    }
    bool remove(std::string_view key) override {
        ++writeCount;
        if (failWrites) {
            reportSave(SaveProblem{SaveProblem::Cause::full, "/config"});
            return false;
        }
        if (backupOwed)
            keepBackup();
        values.erase(std::string(key));
        reportSave(std::nullopt);
        return true;
    }
    bool contains(std::string_view key) const override { return values.count(std::string(key)) != 0; }
    bool keepBackup() override {
        backups.push_back(values);
        backupOwed = false;
        return true;
    }
    void keepBackupAtNextSave() override { backupOwed = true; }

    std::map<std::string, QVariant> values;
    int writeCount = 0;
    // The values as they were at each backup.
    std::vector<std::map<std::string, QVariant>> backups;
    bool failWrites = false;
    bool backupOwed = false;
};

}  // namespace tappino
