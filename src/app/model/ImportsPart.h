#pragma once

#include "app/library/SoundImporter.h"
#include "app/library/SoundSetArchive.h"
#include "core/Uuid.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tappino {

class AppModel;

// Sounds and sets coming in and going out. One import at a time: a refused one answers at once;
// otherwise the file work runs off the main thread and `done` runs on it, and only while the model
// exists. What an import adds joins the own sounds and the sets. Main thread.
class ImportsPart final : public QObject {
    Q_OBJECT

  public:
    explicit ImportsPart(AppModel& model);

    bool isImporting() const { return m_importing; }
    void importSounds(const std::vector<std::string>& paths,
                      std::function<void(SoundImporter::ImportResult)> done);
    // The preview's work folder belongs to the caller: import it or remove it.
    void previewSetArchive(const std::string& path, std::function<void(SoundSetArchive::PreviewResult)> done);
    // Always removes the preview's work folder, except when refused as busy.
    void importSetArchive(SoundSetPreview preview, std::function<void(SoundSetArchive::ImportResult)> done);
    // Blocks while the archive is written.
    std::optional<SoundSetExportFailure> exportSet(const Uuid& id, const std::string& destination);
    // "ほかの取り込みの最中です": the reason every file of a refused sound import is skipped.
    static const std::string& busyText();

  signals:
    // An import started or ended.
    void changed();

  private:
    void setImporting(bool importing);

    AppModel& m_model;
    bool m_importing = false;
};

}  // namespace tappino
