#pragma once

#include "app/platform/FolderProblem.h"

#include <QVariant>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tappino {

// Why the preferences could not be saved, as the user is told it: the folder they live in is full
// or cannot be written.
using SaveProblem = FolderProblem;

// The preferences store: values by key, each saved for good as soon as a setter returns true.
// Values are data (JSON bytes), booleans or strings. The raw `value`/`setValue` pair copies a
// value without interpreting it (the one-time migration relies on that). A write that fails keeps
// the value in memory: the next write tries to save it again.
class Defaults {
  public:
    using SaveObserver = std::function<void(const std::optional<SaveProblem>&)>;
    virtual ~Defaults() = default;

    // An invalid QVariant when the key holds nothing.
    virtual QVariant value(std::string_view key) const = 0;
    virtual bool setValue(std::string_view key, const QVariant& value) = 0;
    virtual bool remove(std::string_view key) = 0;
    virtual bool contains(std::string_view key) const = 0;

    // Typed reads give nothing when the key is absent or holds a value of another kind.
    std::optional<std::string> data(std::string_view key) const;
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;

    bool setData(std::string_view key, std::string_view bytes);
    bool setBool(std::string_view key, bool value);
    bool setString(std::string_view key, std::string_view value);

    // Writes between begin and end reach the disk as one: either all of them or none, as the next
    // start sees it. Stores that write at once ignore this.
    virtual void beginBatch() {}
    // False when the batch's writes could not be saved.
    virtual bool endBatch() { return true; }

    // Keeps a copy of the stored file as it is on the disk now ("<file>.bak" beside it), before a
    // rewrite drops entries that a start could not take. False when no copy could be made.
    virtual bool keepBackup() { return true; }
    // Makes that copy before the next write of the file, whichever value it writes: a start that
    // left stored entries out promises the copy at the next saved change.
    virtual void keepBackupAtNextSave() {}

    // False when the store existed but could not be read whole: nothing may then be cleared on the
    // grounds that the store does not list it.
    virtual bool readCleanly() const { return true; }

    // Told the outcome of every write from now on: the problem, or nothing once a write succeeds.
    // A problem already known is told at once. One observer; nullptr removes it.
    void setSaveObserver(SaveObserver observer);
    const std::optional<SaveProblem>& saveProblem() const { return m_saveProblem; }

  protected:
    void reportSave(const std::optional<SaveProblem>& problem);

  private:
    SaveObserver m_saveObserver;
    std::optional<SaveProblem> m_saveProblem;
};

// Writes made in its scope reach the store as one batch.
class DefaultsBatch {
  public:
    explicit DefaultsBatch(Defaults& defaults) : m_defaults(defaults) { m_defaults.beginBatch(); }
    ~DefaultsBatch() { m_defaults.endBatch(); }
    DefaultsBatch(const DefaultsBatch&) = delete;
    DefaultsBatch& operator=(const DefaultsBatch&) = delete;

  private:
    Defaults& m_defaults;
};

}  // namespace tappino
