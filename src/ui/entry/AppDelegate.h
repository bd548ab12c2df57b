#pragma once

#include "app/library/DurableFiles.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tappino {

class AppModel;
class Dialogs;

// Notes which pages of program code and fonts are resident, before a window is made.
void noteResidentFilePages();
// Hands back to the system the heap's free pages (glibc's malloc_trim; nothing elsewhere), after the
// main thread's font engines and the thread pool's idle threads have gone, and the code and font pages
// that became resident since the note (ResidentFilePages).
void giveBackFreedMemory();

// The program's top: the welcome and settings windows with one instance each, the quit that waits
// for a running import, and the files the program is asked to open. Main thread.
class AppDelegate final : public QObject {
    Q_OBJECT

  public:
    using WindowFactory = std::function<QWidget*()>;
    struct Parts {
        AppModel& model;
        Dialogs& dialogs;
        // Ends the program; called once, from the event loop.
        std::function<void()> quit;
        // Make the windows on first use; a missing factory leaves that window out.
        WindowFactory makeWelcomeWindow;
        WindowFactory makeSettingsWindow;
        // Run before the settings window is made (unless what an earlier one left is still to be given
        // back), and once, from the event loop, shortly after it is gone: what it freed or touched
        // would otherwise stay with the process for the rest of the run.
        std::function<void()> noteMemory = noteResidentFilePages;
        std::function<void()> giveBackMemory = giveBackFreedMemory;
    };

    // The pause between the settings window's end and giving its memory back, so that what it left
    // for deferred deletion has gone too.
    static constexpr int giveBackDelayMs = 500;

    explicit AppDelegate(Parts parts, QObject* parent = nullptr);
    ~AppDelegate() override;

    // Follows the saves, clears what an interrupted run left and offers the welcome window once per run
    // while the permission is missing.
    void start();
    // The one place that opens the settings window, or brings the open one to the front: the menu's
    // "設定…", a start without files and a second start all come here.
    void openSettings();

    // The menu's quit, the settings window's Ctrl+Q, the termination signals and the session's end all
    // come here.
    void requestQuit();
    bool quitPending() const { return m_quitPending; }

    // Song files are refused with one alert; each sound-set archive goes through the import flow,
    // one after another; anything else is ignored; no files at all opens the settings window.
    // Handled at the next turn of the event loop.
    void openFiles(const QStringList& paths);

    QWidget* welcomeWindow() const { return m_welcome; }
    QWidget* settingsWindow() const { return m_settings; }

  private:
    struct Item {
        bool songAlert = false;
        QString archive;
    };
    void enqueue(const QStringList& paths);
    void runNext();
    void finishQuitIfIdle();
    void onStatusChanged();
    void tellSaveProblem();
    void tellTrimmedStores();
    // A warning with an OK button, from the event loop unless a quit is under way by then.
    void warnLater(std::string message, std::string detail, std::function<bool()> stillTrue);
    void settingsWindowDestroyed();
    static void present(QWidget* window);

    Parts m_parts;
    std::deque<Item> m_queue;
    bool m_flowRunning = false;
    bool m_quitPending = false;
    bool m_quitIssued = false;
    bool m_memoryNoted = false;
    QPointer<QWidget> m_welcome;
    QPointer<QWidget> m_settings;
    std::optional<FolderProblem> m_toldSaveProblem;
};

}  // namespace tappino
