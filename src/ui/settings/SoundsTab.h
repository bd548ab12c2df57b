#pragma once

#include "app/library/SoundImporter.h"
#include "core/CustomSound.h"
#include "core/DeciderSettings.h"
#include "core/SoundSet.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tappino {

class AppModel;
class ChoiceList;
class CustomSoundRow;
class Dialogs;
class FormPage;
class FormSection;
class ImportingIndicator;
class OwnSoundsModel;
struct TabContext;

// The built-in sounds to listen to, and the user's own sounds: add (by drop or panel), rename, adjust,
// listen, delete; with the report of the last import. The built-in list folds away (folded at first,
// built when first unfolded), so that the own sounds are in reach; the own sounds are rows of one list
// with one editor for the chosen row, so that the tab costs the same with a thousand sounds as with one.
class SoundsTab final : public QWidget {
    Q_OBJECT

  public:
    explicit SoundsTab(TabContext& context, QWidget* parent = nullptr);

    void refresh();
    void chooseFiles();
    // Sound files and folders first, as one import; then each sound-set file through its flow.
    void handleDroppedURLs(const QList<QUrl>& urls);
    void addSounds(const QStringList& paths);
    void showResults(const SoundImporter::ImportResult& result);
    // Asks first; deletes only on "削除".
    void confirmDelete(const CustomSound& sound);
    const QStringList& resultLines() const { return m_resultLines; }
    QToolButton* builtInToggle() const { return m_builtInToggle; }
    QListView* ownSoundsList() const;
    // The editor of the chosen own sound.
    CustomSoundRow* editor() const { return m_editor; }

    // Whether deleting the sound changes settings, and what the confirmation says about it.
    static bool settingsReference(const DeciderSettings& settings, const std::string& id);
    static bool isInUse(const DeciderSettings& current, const std::vector<SoundSet>& sets,
                        const std::string& id);
    static bool isUsedAsJapaneseSound(const DeciderSettings& current, const std::vector<SoundSet>& sets,
                                      const std::string& id);
    static QString deleteMessage(const DeciderSettings& current, const std::vector<SoundSet>& sets,
                                 const std::string& id);

  private:
    FormSection* makeBuiltInSection();
    void showBuiltIn(bool shown);
    QWidget* makeBuiltInList();
    void makeCustomSection(FormSection* section);
    void refreshCustomSounds();
    void refreshImporting();
    // Shows the chosen row in the editor.
    void showChosen();

    AppModel& m_model;
    Dialogs& m_dialogs;
    FormPage* m_page = nullptr;
    FormSection* m_builtInSection = nullptr;
    QToolButton* m_builtInToggle = nullptr;
    QWidget* m_builtInList = nullptr;
    QLabel* m_hint = nullptr;
    OwnSoundsModel* m_ownSounds = nullptr;
    ChoiceList* m_list = nullptr;
    // One editor, kept and reused: the one pressed must not be deleted inside its own click.
    CustomSoundRow* m_editor = nullptr;
    QPushButton* m_add = nullptr;
    ImportingIndicator* m_importing = nullptr;
    QVBoxLayout* m_resultColumn = nullptr;
    std::vector<QLabel*> m_resultLabels;
    QStringList m_resultLines;
};

}  // namespace tappino
