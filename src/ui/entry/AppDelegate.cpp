#include "ui/entry/AppDelegate.h"

#include "app/library/DurableFiles.h"
#include "app/library/SoundSetStore.h"
#include "app/model/AppModel.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/entry/ResidentFilePages.h"
#include "ui/flows/SetFlows.h"
#include "ui/settings/SettingsWindow.h"

#include <QFileInfo>
#include <QFont>
#include <QPixmapCache>
#include <QThreadPool>
#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tappino {

namespace {

// One per process: the pages are the process's.
ResidentFilePages& residentFilePages() {
    static ResidentFilePages pages;
    return pages;
}

}  // namespace

void noteResidentFilePages() {
    residentFilePages().note();
}

void giveBackFreedMemory() {
    // The style's and the icons' pixmaps for the window: drawn again when needed.
    QPixmapCache::clear();
    // The main thread's font engines with their glyphs, shaping tables and FreeType faces (about 1 MB
    // after the settings window): the next text shown makes again what it needs. A font still in use
    // keeps its engine; the others find theirs anew, as after a change of fonts.
    QFont::cleanup();
    // The pool's idle threads (painting scales large pixmaps on up to one per core), with their stacks
    // and event loops; left alone while work runs or waits.
    QThreadPool::globalInstance()->waitForDone(0);
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
    residentFilePages().giveBackSinceNote();
}

AppDelegate::AppDelegate(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {
    connect(&m_parts.model.status(), &StatusPart::changed, this, &AppDelegate::onStatusChanged);
    // A quit waits for a running import.
    connect(&m_parts.model.imports(), &ImportsPart::changed, this, &AppDelegate::finishQuitIfIdle);
}

AppDelegate::~AppDelegate() {
    delete m_welcome.data();
    delete m_settings.data();
}

void AppDelegate::start() {
    m_parts.model.status().watchSaves();
    m_parts.model.sounds().clearInterruptedWork();
    tellTrimmedStores();
    AppModel& model = m_parts.model;
    if (model.status().permissionGranted() || model.status().onboardingRequested())
        return;
    model.status().setOnboardingRequested(true);
    if (!m_welcome && m_parts.makeWelcomeWindow)
        m_welcome = m_parts.makeWelcomeWindow();
    if (m_welcome) {
        m_parts.dialogs.activateApp();
        present(m_welcome);
    }
}

void AppDelegate::openSettings() {
    if (!m_settings && m_parts.makeSettingsWindow) {
        if (!m_memoryNoted && m_parts.noteMemory && m_parts.giveBackMemory) {
            m_parts.noteMemory();
            m_memoryNoted = true;
        }
        m_settings = m_parts.makeSettingsWindow();
        if (m_settings)
            connect(m_settings, &QObject::destroyed, this, &AppDelegate::settingsWindowDestroyed);
        // The window's Ctrl+Q ends the program as the menu's 終了 does.
        if (auto* window = qobject_cast<SettingsWindow*>(m_settings.data()))
            connect(window, &SettingsWindow::quitRequested, this, &AppDelegate::requestQuit);
    }
    if (m_settings)
        present(m_settings);
}

void AppDelegate::settingsWindowDestroyed() {
    if (!m_parts.giveBackMemory)
        return;
    QTimer::singleShot(giveBackDelayMs, this, [this] {
        // Opened again meanwhile: the next close gives back what both left.
        if (!m_settings) {
            m_parts.giveBackMemory();
            m_memoryNoted = false;
        }
    });
}

void AppDelegate::present(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

void AppDelegate::onStatusChanged() {
    // The welcome window has done its job once the permission is there.
    QWidget* const welcome = m_welcome.data();
    if (m_parts.model.status().permissionGranted() && welcome && welcome->isVisible())
        welcome->close();
    tellSaveProblem();
    finishQuitIfIdle();
}

// Once per cause: the same problem again after a failed retry stays quiet, a new one or the same
// after a save that worked is told again. Shown from the event loop, never inside a model change.
void AppDelegate::tellSaveProblem() {
    const auto& problem = m_parts.model.status().saveProblem();
    if (problem == m_toldSaveProblem)
        return;
    if (!problem) {
        m_toldSaveProblem.reset();
        return;
    }
    m_toldSaveProblem = problem;
    const FolderProblem told = *problem;
    warnLater(saveProblemMessage(told), saveProblemDetail(told),
              [this, told] { return m_parts.model.status().saveProblem() == told; });
}

// Once per run: what the start left out of a hostile or damaged store, and that the rest is there.
void AppDelegate::tellTrimmedStores() {
    const OwnSoundsPart& sounds = m_parts.model.sounds();
    const SoundSetStore::Trimmed& sets = m_parts.model.sets().trimmedOnLoad();
    const auto text = trimmedStoresMessage({.droppedSounds = sounds.droppedOnLoad(),
                                            .shortenedSoundNames = sounds.shortenedOnLoad(),
                                            .droppedSets = sets.droppedRecords,
                                            .shortenedSetNames = sets.shortenedNames,
                                            .maxSounds = CustomSoundStore::maxRecords,
                                            .maxSoundName = CustomSoundStore::maxNameCharacters,
                                            .maxSets = SoundSetStore::maxRecords,
                                            .maxSetName = SoundSetStore::maxNameCharacters});
    if (text)
        warnLater(text->first, text->second, [] { return true; });
}

void AppDelegate::warnLater(std::string message, std::string detail, std::function<bool()> stillTrue) {
    QTimer::singleShot(
        0, this,
        [this, message = std::move(message), detail = std::move(detail), stillTrue = std::move(stillTrue)] {
            if (m_quitPending || !stillTrue())
                return;
            AlertRequest request;
            request.style = AlertRequest::Style::warning;
            request.message = QString::fromStdString(message);
            request.informativeText = QString::fromStdString(detail);
            request.buttons = {{QStringLiteral("OK"), true, false}};
            m_parts.dialogs.activateApp();
            m_parts.dialogs.alert(request);
        });
}

void AppDelegate::requestQuit() {
    m_quitPending = true;
    // A flow waiting on the user ends without going on; queued files are not started.
    m_queue.clear();
    m_parts.dialogs.closeForQuit();
    finishQuitIfIdle();
}

void AppDelegate::finishQuitIfIdle() {
    if (!m_quitPending || m_quitIssued || m_flowRunning || m_parts.model.imports().isImporting())
        return;
    m_quitIssued = true;
    QTimer::singleShot(0, this, [this] { m_parts.quit(); });
}

void AppDelegate::openFiles(const QStringList& paths) {
    QTimer::singleShot(0, this, [this, paths] {
        // A start without files, from the application menu say: it asks for the settings window.
        if (paths.isEmpty()) {
            if (!m_quitPending)
                openSettings();
            return;
        }
        enqueue(paths);
    });
}

void AppDelegate::enqueue(const QStringList& paths) {
    if (m_quitPending)
        return;
    QStringList archives;
    bool songs = false;
    for (const QString& path : paths) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("tappinoset"))
            archives.append(path);
        else if (suffix == QLatin1String("tappinosong"))
            songs = true;
    }
    if (songs)
        m_queue.push_back({.songAlert = true, .archive = {}});
    for (const QString& archive : archives)
        m_queue.push_back({.songAlert = false, .archive = archive});
    if (!m_flowRunning)
        runNext();
}

// One item at a time, each finished with its dialogs before the next begins.
void AppDelegate::runNext() {
    while (!m_queue.empty() && !m_quitPending) {
        const Item item = m_queue.front();
        m_queue.pop_front();
        if (item.songAlert) {
            // Files handed over while the alert is up wait in the queue.
            m_flowRunning = true;
            showSongFilesAlert(m_parts.dialogs);
            m_flowRunning = false;
            continue;
        }
        m_flowRunning = true;
        importSoundSetFile(item.archive, m_parts.model, m_parts.dialogs,
                           [self = QPointer<AppDelegate>(this)] {
                               AppDelegate* const delegate = self.data();
                               if (!delegate)
                                   return;
                               delegate->m_flowRunning = false;
                               QTimer::singleShot(0, delegate, [self] {
                                   AppDelegate* const next = self.data();
                                   if (next && !next->m_flowRunning)
                                       next->runNext();
                               });
                               delegate->finishQuitIfIdle();
                           });
        return;
    }
    finishQuitIfIdle();
}

}  // namespace tappino
