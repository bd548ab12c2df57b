/*
 * Builds the tray menu once and keeps it in step with the model. Every row exists from the start;
 * refresh shows, hides, relabels and checks rows from the model's status, settings and pause
 * whenever the model signals a change. Commands either call the model directly or emit signals for
 * whoever owns the window: settings, saving a set and quitting. openURL is a replaceable hook used
 * by the update and support rows. The menu itself has no parent and is deleted by the destructor.
 */
#include "ui/menu/MenuContent.h"

#include "app/BuildConfig.h"
#include "app/labels/DisplayLabels.h"
#include "app/labels/GeneralLabels.h"
#include "app/labels/Localized.h"
#include "app/model/AppModel.h"
#include "ui/menu/SetsMenu.h"
#include "ui/widgets/LiteralText.h"

#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QMenu>

#include <ctime>

namespace tappino {

// m_menu is made without a parent and deleted in the destructor; the pause submenu, the sets
// submenu, the action group and the actions it adds are its children and go with it.
MenuContent::MenuContent(AppModel& model, QObject* parent)
    : QObject(parent), m_model(model), m_menu(new QMenu), m_pauseMenu(new QMenu(L("一時停止"), m_menu)) {
    // The default opens the URL through the desktop; openURL is a member that can be replaced.
    openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    // Shown while the sound output cannot be reached, the one reason for silence the user cannot see.
    m_soundOutput = addText();
    m_soundOutput->setText(soundOutputUnreachableText());
    m_soundOutputSeparator = m_menu->addSeparator();

    // The secure-input rows get their text and visibility only in refreshSecureInput.
    m_secureTitle = addText();
    m_secureName = addText();
    m_secureHint = addText();
    m_secureActivate = addCommand({}, [this] { m_model.status().activateSecureInputHolder(); });
    m_secureRestart = addCommand({}, [this] { m_model.status().restartSecureInputHolder(); });
    m_secureMore = addCommand(L("詳しく…"), [this] { openURL(supportURL(preferredLanguages())); });
    m_secureSeparator = m_menu->addSeparator();

    // The update row reads availableUpdate again when triggered, so a click after the update has
    // gone opens nothing.
    m_update = addCommand({}, [this] {
        if (const auto& update = m_model.status().availableUpdate())
            openURL(QUrl(QString::fromStdString(update->url.text())));
    });
    m_updateSeparator = m_menu->addSeparator();

    m_inputSource = addText();
    m_menu->addSeparator();

    // A titled group degrades to a plain text in tray menus drawn by the panel.
    addText()->setText(L("鳴らし方"));
    // An exclusive group keeps exactly one mode checked and passes the triggered action to
    // choosePlayMode.
    m_playModes = new QActionGroup(m_menu);
    m_playModes->setExclusive(true);
    m_burstOnly = m_menu->addAction(playModeDisplayName(PlayMode::burstOnly));
    m_always = m_menu->addAction(playModeDisplayName(PlayMode::always));
    for (QAction* action : {m_burstOnly, m_always}) {
        action->setCheckable(true);
        m_playModes->addAction(action);
    }
    connect(m_playModes, &QActionGroup::triggered, this, &MenuContent::choosePlayMode);

    m_accent = m_menu->addAction(L("切替直後だけ強い音"));
    m_accent->setCheckable(true);
    // Only accentOnSwitch changes in a copy of the current settings, and then the whole copy is
    // stored.
    connect(m_accent, &QAction::triggered, this, [this](bool checked) {
        DeciderSettings s = m_model.settings().current();
        s.accentOnSwitch = checked;
        m_model.settings().set(s);
        refresh();
    });
    m_menu->addSeparator();

    // Durations are in seconds: 900 is 15 minutes and 3600 is one hour.
    m_pauseMenu->addAction(L("15 分"), this, [this] { m_model.startPause(900, false); });
    m_pauseMenu->addAction(L("1 時間"), this, [this] { m_model.startPause(3600, false); });
    m_pauseMenu->addAction(L("再開するまで"), this, [this] { m_model.pauseIndefinitely(); });
    m_menu->addMenu(m_pauseMenu);
    // The resume row's text is set in refreshPause.
    m_resume = addCommand({}, [this] { m_model.resume(); });
    m_setsMenu = new SetsMenu(m_model, m_menu);
    m_menu->addMenu(m_setsMenu);
    // The sets submenu's save request is passed on unchanged as this object's saveSetRequested
    // signal.
    connect(m_setsMenu, &SetsMenu::saveRequested, this, &MenuContent::saveSetRequested);

    m_soundTest = addCommand(L("音のテスト"), [this] { m_model.playSoundTest(); });
    // Opens the settings window or brings the open one to the front.
    m_settings = addCommand(L("設定…"), [this] { emit settingsRequested(); });
    m_permission =
        addCommand(L("キーボードの入力を読む許可…"), [this] { m_model.status().requestPermission(); });
    m_menu->addSeparator();
    m_quit = addCommand(L("終了"), [this] { emit quitRequested(); });

    // A timed pause runs out without telling anyone: look again whenever the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &MenuContent::refreshPause);
    connect(&m_model, &AppModel::changed, this, &MenuContent::refresh);
    // Sets every row once at construction, so the menu is right before the model first changes.
    refresh();
}

MenuContent::~MenuContent() {
    delete m_menu;
}

// A disabled action serves as a line of text: it is shown but cannot be triggered.
QAction* MenuContent::addText() {
    QAction* action = m_menu->addAction(QString());
    action->setEnabled(false);
    return action;
}

// The action runs in this object's context, so the connection ends when this object is deleted.
QAction* MenuContent::addCommand(const QString& text, std::function<void()> action) {
    return m_menu->addAction(text, this, std::move(action));
}

void MenuContent::choosePlayMode(QAction* chosen) {
    // Any action other than m_always maps to burstOnly.
    const PlayMode mode = chosen == m_always ? PlayMode::always : PlayMode::burstOnly;
    // Settings are written only when the mode differs, but refresh runs either way to put the
    // checks back in line with the settings.
    if (m_model.settings().current().playMode != mode) {
        DeciderSettings s = m_model.settings().current();
        s.playMode = mode;
        m_model.settings().set(s);
    }
    refresh();
}

void MenuContent::refresh() {
    // The unreachable-output row and its separator show only while output cannot be reached.
    const bool silent = !m_model.status().soundOutputReachable();
    m_soundOutput->setVisible(silent);
    m_soundOutputSeparator->setVisible(silent);
    refreshSecureInput();

    const auto& update = m_model.status().availableUpdate();
    m_update->setVisible(update.has_value());
    m_updateSeparator->setVisible(update.has_value());
    if (update)
        m_update->setText(
            L("新しい版があります（%1）").arg(literalText(QString::fromStdString(update->version))));

    const QString sourceName = QString::fromStdString(m_model.apps().inputSourceName());
    // An empty source name shows a fixed "unknown" label instead.
    m_inputSource->setText(sourceName.isEmpty() ? L("入力ソース不明") : literalText(sourceName));

    const PlayMode mode = m_model.settings().current().playMode;
    m_burstOnly->setChecked(mode == PlayMode::burstOnly);
    m_always->setChecked(mode == PlayMode::always);
    m_accent->setChecked(m_model.settings().current().accentOnSwitch);

    refreshPause();
    // The permission command is hidden once permission is granted.
    m_permission->setVisible(!m_model.status().permissionGranted());
}

void MenuContent::refreshSecureInput() {
    const auto& holder = m_model.status().secureInputHolder();
    // All seven rows, the separator included, follow whether any holder is known; the lines below
    // narrow the named ones further.
    for (QAction* action : {m_secureTitle, m_secureName, m_secureHint, m_secureActivate, m_secureRestart,
                            m_secureMore, m_secureSeparator})
        action->setVisible(holder.has_value());
    if (!holder)
        return;
    // The title says whether secure input is only on, or is reported as still held.
    m_secureTitle->setText(m_model.status().secureInputLeaked()
                               ? L("キー入力が止められたままです（セキュア入力）")
                               : L("キー入力が止められています（セキュア入力）"));
    // Texts are set even on hidden rows; without a name, %1 is filled with an empty string.
    const bool named = holder->name.has_value();
    const QString name = named ? literalText(*holder->name) : QString();
    m_secureName->setVisible(named);
    m_secureName->setText(L("オンにしたのは %1 のようです").arg(name));
    // A named terminal gets the hint about its own secure-keyboard setting; every other case gets
    // the generic hint.
    m_secureHint->setText(named && holder->isTerminal
                              ? L("%1 の「セキュアキーボード入力」をオフにすると鳴るようになります").arg(name)
                              : L("パスワード欄から離れるか、そのアプリを終了すると鳴るようになります"));
    m_secureActivate->setVisible(named && holder->canActivate);
    m_secureActivate->setText(L("%1 を前面に出す").arg(name));
    // Named, activatable and a terminal: the activate row shows and the restart row stays hidden.
    m_secureRestart->setVisible(named && holder->canActivate && !holder->isTerminal);
    m_secureRestart->setText(L("%1 を再起動").arg(name));
}

void MenuContent::refreshPause() {
    const PauseState& pause = m_model.pause();
    // Visibility follows isPausedNow, so the pause submenu and the resume row are never shown
    // together.
    const bool paused = m_model.isPausedNow();
    m_pauseMenu->menuAction()->setVisible(!paused);
    m_resume->setVisible(paused);
    if (!paused)
        return;
    // A pause with an end shows that end as local clock time; an indefinite one shows no time.
    if (const auto end = pause.date())
        m_resume->setText(L("再開する（%1 まで停止中）").arg(clockText(*end)));
    else
        m_resume->setText(L("再開する"));
}

QUrl MenuContent::supportURL(const QStringList& preferredLanguages) {
    // No languages, or a first one starting with "ja", picks the Japanese page; a list starting
    // with "en_US" picks /en/support.
    const bool japanese =
        preferredLanguages.isEmpty() || preferredLanguages.first().startsWith(QLatin1String("ja"));
    const QString path =
        japanese ? QStringLiteral("/support#secure-input") : QStringLiteral("/en/support#secure-input");
    // The host comes from the build configuration.
    return QUrl(QStringLiteral("https://") + QString::fromUtf8(build::makerHost) + path);
}

QStringList MenuContent::preferredLanguages() {
    QStringList languages;
    const auto add = [&](const QString& tag) {
        // Strips the encoding and the modifier: "ja_JP.UTF-8" becomes "ja_JP" and "de_DE@euro"
        // becomes "de_DE"; C and POSIX are dropped.
        const QString language = tag.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        if (!language.isEmpty() && language != QLatin1String("C") && language != QLatin1String("POSIX"))
            languages.append(language);
    };
    // LANGUAGE lists several in order; it counts only with a locale set (as gettext has it).
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(name);
        if (value.isEmpty())
            continue;
        // With C or POSIX, LANGUAGE is skipped and add drops the value too, so the list ends
        // empty, which supportURL treats as Japanese.
        if (value != QLatin1String("C") && value != QLatin1String("POSIX")) {
            for (const QString& tag :
                 qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
                add(tag);
        }
        add(value);
        break;
    }
    return languages;
}

QString MenuContent::clockText(std::chrono::system_clock::time_point time) {
    // Converts to the local time zone and formats as 24-hour "HH:MM", such as "14:05".
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    // Eight bytes hold the five characters and the terminating zero.
    char text[8] = {};
    std::strftime(text, sizeof text, "%H:%M", &local);
    return QString::fromLatin1(text);
}

}  // namespace tappino
