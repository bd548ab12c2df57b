// Writes the status icons into a folder as SVG files named for the icon theme, from the same
// shapes the program draws, so the installed icons and the drawn pictures cannot drift apart.
#include "app/icons/StatusIcons.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[]) {
    using namespace tappino;
    if (argc != 2) {
        std::fputs("usage: tappino-status-icons FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QFile::decodeName(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    for (const StatusIconState state : statusIconStateAllCases()) {
        QSaveFile file(folder.filePath(StatusIcons::themeIconName(state) + QStringLiteral(".svg")));
        if (!file.open(QIODevice::WriteOnly) || file.write(StatusIcons::svg(state)) < 0 || !file.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
