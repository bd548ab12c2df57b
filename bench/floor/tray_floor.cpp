// The least a Qt Widgets tray program does: an application, a drawn icon, a one-item menu. Started by
// the footprint benchmark beside the program, so that start-up time and memory have a floor measured
// on the same machine in the same run.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap picture(22, 22);
    picture.fill(Qt::darkGray);
    QMenu menu;
    QObject::connect(menu.addAction(QStringLiteral("Quit")), &QAction::triggered, &app, &QApplication::quit);
    QSystemTrayIcon tray{QIcon(picture)};
    tray.setContextMenu(&menu);
    tray.show();
    std::printf("running\n");
    std::fflush(stdout);
    return QApplication::exec();
}
