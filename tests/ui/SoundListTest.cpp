// The one sound list every picker shows: headers that read as headers and cannot be chosen, long names
// elided with the whole name in the tooltip and for screen readers, every control inside the window.
#include "UiFixture.h"
#include "support/ArchiveFixture.h"

#include "app/labels/Localized.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/widgets/ElidingComboBox.h"
#include "ui/widgets/LiteralText.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/SoundListDelegate.h"
#include "ui/widgets/SoundListModel.h"
#include "ui/widgets/SoundPicker.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace tappino::test {
namespace {

// Sixty Japanese characters.
const QString longName = QString(QStringLiteral("とても長い名前の自分の音")).repeated(5);
// A custom sound's setting id is its uuid with the custom: prefix.
const std::string longUuid = "6f1c0c6e-8a40-4d36-9f63-2a4a1f6f6d10";
const std::string longID = "custom:" + longUuid;

// Relative luminance of an sRGB colour: each channel is scaled to 0..1, linearized and weighted.
// For white, each channel gives (1.055 / 1.055)^2.4 = 1, and the weights sum to 1.0; black gives
// 0.
double luminance(QColor c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Contrast ratio of the lighter luminance over the darker, each offset by 0.05: white against
// black gives 1.05 / 0.05 = 21, and a colour against itself gives 1.
double contrast(QColor a, QColor b) {
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

class SoundListTest : public UiFixture {
  protected:
    // Uses the CJK font when it is installed, so widths and screenshots are measured with real
    // Japanese glyphs, and keeps the previous font for TearDown. Every test starts with one own
    // sound under the sixty-character name.
    void SetUp() override {
        if (QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP"))) {
            m_font = QApplication::font();
            QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 10));
        }
        storeCustomSounds({customSoundJson(longUuid, longName.toStdString())});
    }
    // Restores the font only if SetUp replaced it.
    void TearDown() override {
        if (m_font)
            QApplication::setFont(*m_font);
    }
    // A picker bound to the Japanese sound setting, with a none entry, over the list model shared
    // per app model. The 360-pixel width is what the width check in the elision test compares
    // against the long name's advance.
    std::unique_ptr<SoundPicker> japanesePicker() {
        auto picker =
            std::make_unique<SoundPicker>(L("音"), settingsBinding(*model, &DeciderSettings::japaneseSound),
                                          true, SoundListModel::shared(*model));
        picker->resize(360, picker->sizeHint().height());
        picker->show();
        return picker;
    }
    // Row of the nth header, counting from 0; nth is decremented only on header rows. With headers
    // at rows 0 and 5, nth 1 passes row 0 (1 becomes 0) and returns 5. Returns -1 when there are
    // fewer headers.
    static int headerRow(const QComboBox* combo, int nth) {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemData(i, SoundListModel::headerRole).toBool() && nth-- == 0)
                return i;
        }
        return -1;
    }

  private:
    std::optional<QFont> m_font;
};

TEST_F(SoundListTest, HeadersAreLegibleAndCannotBeChosen) {
    auto picker = japanesePicker();
    QComboBox* combo = picker->comboBox();
    const int second = headerRow(combo, 1);
    // With the twelve built-in section headers first, index 12 is the own-sounds header.
    const int own = headerRow(combo, 12);
    // Guards the arithmetic below, which uses the rows on both sides of the header.
    ASSERT_GT(second, 3);
    EXPECT_EQ(combo->itemText(own), "自分の音");
    // The header carries no flags at all, so it is neither enabled nor selectable.
    EXPECT_EQ(combo->model()->flags(combo->model()->index(second, 0)), Qt::NoItemFlags);
    QSignalSpy activated(combo, &QComboBox::activated);

    // The closed box steps over a header both ways.
    combo->setFocus();
    combo->setCurrentIndex(second - 1);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), second + 1);
    QTest::keyClick(combo, Qt::Key_Up);
    EXPECT_EQ(combo->currentIndex(), second - 1);
    // Each key press activates the row it lands on, so the two steps over the header give exactly
    // two activations.
    EXPECT_EQ(activated.count(), 2);

    // So does the open list; a click on a header chooses nothing and leaves the list open.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // In the open list, Down from the row above the header lands on the row below it.
    view->setCurrentIndex(combo->model()->index(second - 1, 0));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().row(), second + 1);
    view->scrollTo(combo->model()->index(second, 0));
    const QRect header = view->visualRect(combo->model()->index(second, 0));
    // The pointer passes over the header on its way to the click, as a hand moves it.
    QTest::mouseMove(view->viewport(), header.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, header.center());
    // The click on the header adds no activation, and the popup stays open because nothing was
    // chosen.
    EXPECT_EQ(activated.count(), 2);
    EXPECT_TRUE(view->isVisible());
    combo->hidePopup();

    // Painted in the normal text colour on a quiet background: at least 4.5:1.
    QStyleOptionViewItem option;
    // Paints the header row with the combo's own delegate into an offscreen image that starts
    // white, so a background of the header's own shows as a different colour.
    option.initFrom(view);
    option.rect = QRect(0, 0, 200, view->sizeHintForRow(second));
    option.font = view->font();
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    combo->itemDelegate()->paint(&painter, option, combo->model()->index(second, 0));
    painter.end();
    // Pixel (1, 1) lies in the row's background, away from the text.
    const QColor background = image.pixelColor(1, 1);
    // The highest contrast of any pixel against that background stands for the text colour;
    // anti-aliased edges only lower it, so the maximum comes from solid strokes.
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            best = std::max(best, contrast(background, image.pixelColor(x, y)));
    }
    EXPECT_NE(background, QColor(Qt::white));
    EXPECT_GE(best, 4.5);
}

TEST_F(SoundListTest, LongNamesAreElidedAndReadWhole) {
    // Makes the sixty-character own sound the chosen entry.
    editSettings(*model, [](DeciderSettings& s) { s.japaneseSound = longID; });
    auto picker = japanesePicker();
    // The picker's combo is an ElidingComboBox, whose shownText is the text it actually draws.
    auto* combo = static_cast<ElidingComboBox*>(picker->comboBox());
    EXPECT_EQ(combo->currentText(), longName);
    // The box is sized for a name, not for its longest entry.
    EXPECT_LT(combo->width(), combo->fontMetrics().horizontalAdvance(longName));
    // The drawn text ends in an ellipsis and is shorter than the name, while currentText keeps the
    // whole name.
    EXPECT_TRUE(combo->shownText().endsWith(QStringLiteral("…")));
    EXPECT_LT(combo->shownText().size(), longName.size());
    // The whole name reaches both the tooltip, wrapped by literalToolTip, and the accessible value
    // that screen readers read.
    EXPECT_EQ(combo->toolTip(), literalToolTip(longName));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Value), longName);

    // The open list's row for the sound tells the whole name.
    combo->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
    const QModelIndex row = combo->model()->index(combo->currentIndex(), 0);
    EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), literalToolTip(longName));
    combo->hidePopup();
}

// Names alike for a long start are told apart in the open list, which grows past the box for them; a
// name wider than the screen loses its middle there, and the list stays on the screen.
TEST_F(SoundListTest, TheOpenListIsAsWideAsItsNamesNeedWithinTheScreen) {
    // Three repeats give names that share a long identical start and differ only after it.
    const QString start = QString(QStringLiteral("同じ始まりの長い名前の音")).repeated(3);
    const struct {
        const char* what;
        QStringList names;
        bool fits;
        const char* screenshot;
    } cases[] = {
        {"alike at the start", {start + "・雨", start + "・風"}, true, "picker-popup-alike"},
        {"wider than the screen", {longName.repeated(2) + "・終わり"}, false, "picker-popup-too-wide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<nlohmann::json> sounds;
        // The index fills the uuid's last digit, one id per name.
        for (qsizetype i = 0; i < c.names.size(); ++i)
            sounds.push_back(customSoundJson("00000000-0000-4000-8000-10000000000" + std::to_string(i),
                                             c.names[i].toStdString()));
        storeCustomSounds(sounds);
        auto picker = japanesePicker();
        QComboBox* combo = picker->comboBox();
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QWidget* popup = view->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
        // Lets pending events run so the popup's final geometry is in place before it is measured.
        QApplication::processEvents();
        const QRect screen = combo->screen()->availableGeometry();
        // On the screen; the offscreen platform moves a window by its 2 px frame margin.
        EXPECT_LE(popup->width(), screen.width());
        EXPECT_GE(popup->x(), screen.left());
        EXPECT_LE(popup->geometry().right(), screen.right() + 2);
        // In both cases the open list is wider than the closed box.
        EXPECT_GT(popup->width(), combo->width());
        EXPECT_EQ(view->textElideMode(), Qt::ElideMiddle);
        for (const QString& name : c.names) {
            const QModelIndex index = combo->model()->index(combo->findText(name), 0);
            ASSERT_TRUE(index.isValid());
            // The width a row needs to show its name whole. When the names fit, the viewport
            // reaches it; otherwise the viewport falls short, the popup takes the whole screen
            // width, and middle elision shortens the name.
            const int needed = view->sizeHintForIndex(index).width();
            if (c.fits) {
                EXPECT_GE(view->viewport()->width(), needed);
            } else {
                EXPECT_LT(view->viewport()->width(), needed);
                EXPECT_EQ(popup->width(), screen.width());
            }
        }
        // Screenshots are saved only with the CJK font in use, into a screenshots folder under the
        // build directory.
        if (QApplication::font().family() == QStringLiteral("Noto Sans CJK JP")) {
            view->scrollToBottom();
            QApplication::processEvents();
            const QString shots = QStringLiteral(TAPPINO_BINARY_DIR "/screenshots");
            QDir().mkpath(shots);
            EXPECT_TRUE(popup->grab().save(shots + "/" + c.screenshot + ".png"));
        }
        combo->hidePopup();
    }
}

TEST_F(SoundListTest, EveryControlStaysInsideTheWindow) {
    // Puts the long name into three kinds of picker: the English sound, the Japanese sound and the
    // Return key's special sound.
    editSettings(*model, [](DeciderSettings& s) {
        s.englishSound = longID;
        s.japaneseSound = longID;
        s.specialKeys[SpecialKey::returnKey] = SpecialKeySound::make(longID, 0.6, KeyScope::both, 0);
    });
    auto* window = new SettingsWindow(context());
    // The raw pointer is used for calls while the unique_ptr deletes the window when the test
    // ends.
    const std::unique_ptr<SettingsWindow> owner(window);
    window->show();
    for (SettingsTab tab : {SettingsTab::english, SettingsTab::japanese, SettingsTab::specialKeys}) {
        window->tabButton(tab)->click();
        QApplication::processEvents();
        QWidget* page = window->page(tab);
        ASSERT_NE(page, nullptr);
        int pickers = 0;
        for (QWidget* widget : page->findChildren<QWidget*>()) {
            // Hidden and zero-width widgets take no place on screen, so they are skipped.
            if (!widget->isVisible() || widget->width() == 0)
                continue;
            // The widget's rectangle in window coordinates; its right edge must not pass the
            // window's width.
            const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
            EXPECT_LE(placed.right(), window->width())
                << widget->metaObject()->className() << " " << widget->objectName().toStdString();
            // Counts the pickers that show the long name and checks that each one elides it.
            if (auto* combo = qobject_cast<ElidingComboBox*>(widget);
                combo && combo->currentText() == longName) {
                ++pickers;
                EXPECT_TRUE(combo->shownText().endsWith(QStringLiteral("…")));
            }
        }
        EXPECT_GE(pickers, 1) << static_cast<int>(tab);
    }
    // All of them show the one list.
    EXPECT_EQ(model->findChildren<SoundListModel*>().size(), 1);
}

// Without the CJK font the test is skipped rather than saving screenshots drawn in another font.
TEST_F(SoundListTest, Screenshots) {
    if (!QFontDatabase::families().contains(QStringLiteral("Noto Sans CJK JP")))
        GTEST_SKIP() << "fonts-noto-cjk is not installed";
    std::vector<nlohmann::json> sounds{customSoundJson(longUuid, longName.toStdString())};
    // A thousand more own sounds make the list long. Adding i to 100000000000 keeps the uuid's
    // last group at twelve digits: i = 7 gives 100000000007.
    for (int i = 0; i < 1000; ++i)
        sounds.push_back(customSoundJson("00000000-0000-4000-8000-" + std::to_string(100000000000 + i),
                                         "自分の音 " + std::to_string(i)));
    storeCustomSounds(sounds);
    editSettings(*model, [](DeciderSettings& s) {
        s.englishSound = longID;
        s.japaneseSound = longID;
        s.specialKeys[SpecialKey::returnKey] = SpecialKeySound::make(longID, 0.6, KeyScope::both, 0);
        // Space uses the last of the thousand sounds, the id ending in 999.
        s.specialKeys[SpecialKey::space] =
            SpecialKeySound::make("custom:00000000-0000-4000-8000-100000000999", 0.6, KeyScope::both, 0);
    });
    const QString shots = QStringLiteral(TAPPINO_BINARY_DIR "/screenshots");
    auto* window = new SettingsWindow(context());
    const std::unique_ptr<SettingsWindow> owner(window);
    window->show();
    const struct {
        SettingsTab tab;
        const char* file;
    } tabs[] = {{SettingsTab::english, "pickers-english"},
                {SettingsTab::japanese, "pickers-japanese"},
                {SettingsTab::specialKeys, "pickers-special-keys"}};
    for (const auto& each : tabs) {
        // Clicking each tab and processing events builds and lays out its page before the grab.
        window->tabButton(each.tab)->click();
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(shots + "/" + each.file + ".png"));
    }
    // The open list at the second header and at the own sounds.
    window->tabButton(SettingsTab::japanese)->click();
    QComboBox* combo = window->page(SettingsTab::japanese)->findChild<SoundPicker*>()->comboBox();
    combo->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
    // Puts the header at the top of the visible list: headerRow 1 is the second header, and 12 is
    // the own-sounds header.
    combo->view()->scrollTo(combo->model()->index(headerRow(combo, 1), 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    EXPECT_TRUE(combo->view()->window()->grab().save(shots + "/picker-popup-header.png"));
    combo->view()->scrollTo(combo->model()->index(headerRow(combo, 12), 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    EXPECT_TRUE(combo->view()->window()->grab().save(shots + "/picker-popup-own.png"));
    combo->hidePopup();
}

class SoundListImportTest : public ArchiveFixture {};

TEST_F(SoundListImportTest, EveryPickerListsAnImportedSoundFromTheOneList) {
    make();
    ScriptedDialogs dialogs;
    // A built-in sound, so each picker's current text can be compared before and after the import.
    editSettings(*model, [](DeciderSettings& s) { s.englishSound = "pop"; });
    auto* window = new SettingsWindow(TabContext{*model, dialogs});
    const std::unique_ptr<SettingsWindow> owner(window);
    window->show();
    // Visiting the three tabs builds their pages, so all their pickers exist before the import.
    for (SettingsTab tab : {SettingsTab::english, SettingsTab::japanese, SettingsTab::specialKeys})
        window->tabButton(tab)->click();
    const QList<SoundPicker*> pickers = window->findChildren<SoundPicker*>();
    ASSERT_GE(pickers.size(), 10);
    QStringList before;
    for (SoundPicker* picker : pickers)
        before << picker->comboBox()->currentText();

    bool done = false;
    // The import runs asynchronously; its callback sets done, and the wait allows up to two
    // minutes.
    model->imports().importSounds({wav("雨だれ.wav", 0.2)},
                                  [&](SoundImporter::ImportResult) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 120000));
    ASSERT_EQ(model->sounds().list().size(), 1u);
    EXPECT_EQ(model->findChildren<SoundListModel*>().size(), 1);
    for (qsizetype i = 0; i < pickers.size(); ++i) {
        SoundPicker* picker = pickers[i];
        EXPECT_EQ(&picker->sounds(), &SoundListModel::shared(*model));
        EXPECT_GE(picker->comboBox()->findText("雨だれ"), 0);
        // Adding the new sound to the shared list must not change what any picker shows; both
        // loops walk the same pickers list, so before[i] belongs to pickers[i].
        EXPECT_EQ(picker->comboBox()->currentText(), before[i]);
    }
    // A rename reaches the list in place.
    model->sounds().rename(model->sounds().list()[0].id(), "小雨");
    EXPECT_GE(pickers[0]->comboBox()->findText("小雨"), 0);
    EXPECT_EQ(pickers[0]->comboBox()->findText("雨だれ"), -1);
    // Deleting the chosen sound leaves the picker showing the setting it falls back to.
    SoundPicker* english = window->findChild<SoundPicker*>("englishSound");
    ASSERT_NE(english, nullptr);
    // Emitting activated stands in for the user choosing the row, which writes the setting through
    // the picker's binding.
    emit english->comboBox()->activated(english->comboBox()->findText("小雨"));
    EXPECT_EQ(english->comboBox()->currentText(), "小雨");
    // After the removal the picker's text must match the row that the shared list gives for the
    // setting's current English sound.
    model->sounds().remove(model->sounds().list()[0].id());
    EXPECT_EQ(english->comboBox()->findText("小雨"), -1);
    EXPECT_EQ(english->comboBox()->currentText().toStdString(),
              english->comboBox()
                  ->itemText(SoundListModel::shared(*model).rowOf(
                      QString::fromStdString(model->settings().current().englishSound)))
                  .toStdString());
}

}  // namespace
}  // namespace tappino::test
