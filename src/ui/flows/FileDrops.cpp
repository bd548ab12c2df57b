#include "ui/flows/FileDrops.h"

#include "ui/flows/SetFlows.h"

#include <QFileInfo>

namespace tappino {

QStringList localFilePaths(const QList<QUrl>& urls) {
    QStringList paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool isSetFile(const QString& path) {
    return QFileInfo(path).suffix().toLower() == QStringLiteral("tappinoset");
}

void importSetFiles(QStringList paths, AppModel& model, Dialogs& dialogs) {
    if (paths.isEmpty())
        return;
    const QString first = paths.takeFirst();
    // The model and the dialogs outlive the tab, so the chain goes on when the window closes.
    importSoundSetFile(first, model, dialogs, [paths = std::move(paths), &model, &dialogs]() mutable {
        importSetFiles(std::move(paths), model, dialogs);
    });
}

}  // namespace tappino
