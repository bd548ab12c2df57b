// What holds on every screen: the wheel scrolls pages without editing them, screen readers read the
// values, and a greyed row greys all of its texts.
#include "UiFixture.h"

#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SettingsWindowTabs.h"
#include "ui/widgets/StepperRow.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>

#include <map>

namespace tappino::test {
namespace {

// Combo boxes, spin boxes and sliders hold values a wheel could change; scroll bars are sliders
// too but are the page's own scrolling, so they are left out.
bool isValueControl(const QWidget* widget) {
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           (qobject_cast<const QAbstractSlider*>(widget) && !qobject_cast<const QScrollBar*>(widget));
}

// Reduces a control to a comparable string: a combo's index, a slider's value, otherwise the spin
// box's shown text, which covers integer and decimal boxes alike. Only call it on a widget that
// passed isValueControl, as anything else is cast to a spin box.
QString valueOf(const QWidget* control) {
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return QString::number(combo->currentIndex());
    if (auto* slider = qobject_cast<const QAbstractSlider*>(control))
        return QString::number(slider->value());
    return static_cast<const QAbstractSpinBox*>(control)->text();
}

// Walks up from the parent, so the widget itself never counts, and returns the nearest scroll
// area; with nested areas that is the innermost one, and null when there is none.
QScrollArea* enclosingPage(QWidget* widget) {
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(parent))
            return area;
    }
    return nullptr;
}

// Asks the accessibility layer rather than QWidget::accessibleName, so the result is what a screen
// reader gets; an empty string when no interface exists.
QString accessibleName(QObject* object) {
    QAccessibleInterface* const face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QString();
}

// The whole settings window, every tab visited, over a model with one own sound.
class ScreenConventionsTest : public UiFixture {
  protected:
    // The input source set here is what the input sources tab shows later; the stored own sound
    // makes its sliders appear on the pages.
    ScreenConventionsTest() {
        input.source = InputSourceInfo{"xkb:us", "us"};
        storeCustomSounds({customSoundJson("5a1b2c3d-0000-4000-8000-00000000000a", "自分の音")});
        window = std::make_unique<SettingsWindow>(context());
        // The unique_ptr owns the window, so a close must never delete it as well.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        // The window must be active before a test can give a control the focus.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // Clicks the tab's button and lets the switch settle before handing back the page; the result
    // is null when the page is no scroll area, which callers assert against.
    QAbstractScrollArea* openTab(SettingsTab tab) {
        window->tabButton(tab)->click();
        QCoreApplication::processEvents();
        return qobject_cast<QAbstractScrollArea*>(window->page(tab));
    }
    // A notch of a mouse wheel where the window system puts it: at a point of the window, delivered
    // to whatever is under that point.
    void wheel(QPoint at, int angle) {
        // angle is the vertical angle delta, 120 to a notch, positive towards the top and negative
        // towards the bottom; the pixel delta stays empty so only the angle counts. Sent to the
        // QWindow, not the widget, so Qt routes it as it routes real input.
        QWheelEvent event(QPointF(at), QPointF(window->mapToGlobal(at)), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window->windowHandle(), &event);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<SettingsWindow> window;
};

TEST_F(ScreenConventionsTest, AWheelOverAControlWithoutFocusScrollsThePageOnEveryTab) {
    // Kept as text so any change a wheel made on any tab shows at the end.
    const std::string settingsBefore = settingsText(model->settings().current());
    int checked = 0;
    for (const SettingsWindowTab& entry : settingsWindowTabs()) {
        QAbstractScrollArea* page = openTab(entry.tab);
        ASSERT_TRUE(page);
        // findChildren searches all descendants, so controls inside nested rows and inner scroll
        // areas are included.
        for (QWidget* control : page->findChildren<QWidget*>()) {
            // Controls hidden on their page are skipped, as they cannot be under the mouse.
            if (!isValueControl(control) || !control->isVisibleTo(window.get()))
                continue;
            // Possibly an inner scroll area rather than the page itself; its bar is the one a
            // wheel must move.
            QScrollArea* area = enclosingPage(control);
            ASSERT_TRUE(area);
            QScrollBar* bar = area->verticalScrollBar();
            const QString what = QString::fromUtf8(entry.title) + " " + control->metaObject()->className() +
                                 " " + control->accessibleName();
            // The wheel never gives it the focus either.
            EXPECT_NE(control->focusPolicy(), Qt::WheelFocus) << what.toStdString();
            // Scrolls the control into the viewport first; otherwise its centre could lie outside
            // the visible part and the wheel would land on something else.
            area->ensureWidgetVisible(control);
            QCoreApplication::processEvents();
            const QPoint at = control->mapTo(window.get(), control->rect().center());
            // childAt gives the deepest widget, such as the line edit inside a spin box, hence the
            // ancestor check; a miss means the wheel would reach another widget and prove nothing.
            QWidget* hit = window->childAt(at);
            ASSERT_TRUE(hit == control || control->isAncestorOf(hit))
                << what.toStdString() << " " << (hit ? hit->metaObject()->className() : "none") << " "
                << at.x() << "," << at.y() << " " << control->isVisible();
            const int position = bar->value();
            const QString value = valueOf(control);
            // Scroll down unless already at the bottom, then up, so a page that can scroll must
            // move: at 0 of a maximum of 300 the angle is -120, at 300 of 300 it is +120.
            wheel(at, position < bar->maximum() ? -120 : 120);
            EXPECT_EQ(valueOf(control), value) << what.toStdString();
            // A maximum of 0 means the content fits and nothing can scroll, so only the unchanged
            // value is checked.
            if (bar->maximum() > 0) {
                EXPECT_NE(bar->value(), position) << what.toStdString();
            }
            ++checked;
        }
    }
    // The pop-ups of 英字の音, 日本語の音, 特別キー, the sliders of the own sound and the volumes.
    EXPECT_GT(checked, 25);
    // No store happened, and the model's settings match the snapshot taken before any wheel.
    EXPECT_EQ(settingsWrites(), 0);
    EXPECT_EQ(settingsText(model->settings().current()), settingsBefore);
}

TEST_F(ScreenConventionsTest, AControlWithTheFocusStillTakesTheWheel) {
    QAbstractScrollArea* page = openTab(SettingsTab::general);
    QComboBox* scope = nullptr;
    // The first enabled combo not on its last entry, so one notch down has somewhere to go.
    for (QComboBox* combo : page->findChildren<QComboBox*>()) {
        if (combo->isEnabled() && combo->currentIndex() + 1 < combo->count()) {
            scope = combo;
            break;
        }
    }
    ASSERT_TRUE(scope);
    QScrollArea* area = enclosingPage(scope);
    area->ensureWidgetVisible(scope);
    // Focus as given by the Tab key; in this state the wheel must reach the control.
    scope->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(scope->hasFocus());
    const int position = area->verticalScrollBar()->value();
    const int index = scope->currentIndex();
    // One notch down over the focused combo: its index moves by one, the page stays put and
    // exactly one settings store follows.
    wheel(scope->mapTo(window.get(), scope->rect().center()), -120);
    EXPECT_EQ(scope->currentIndex(), index + 1);
    EXPECT_EQ(area->verticalScrollBar()->value(), position);
    EXPECT_EQ(settingsWrites(), 1);
}

// Every stepper's value label is read as its value; the row and its buttons keep the row's title.
TEST_F(ScreenConventionsTest, ScreenReadersReadTheValuesOfSteppersAndInputSources) {
    // objectName of a stepper mapped to the text its value label must show over this fixture's
    // model.
    const std::map<QString, QString> steppers{{"burstIdleSeconds", "2.0 秒"},
                                              {"burstKeyCount", "5 打"},
                                              {"pitch", "0 半音"},
                                              {"bellCount", "60 文字目"}};
    int seen = 0;
    for (const SettingsWindowTab& entry : settingsWindowTabs()) {
        QAbstractScrollArea* page = openTab(entry.tab);
        for (StepperRow* row : page->findChildren<StepperRow*>()) {
            const QString title = row->accessibleName();
            const QString value = row->valueLabel()->text();
            // Read through the accessibility layer, the value label must give its shown text and
            // not echo the row's title.
            EXPECT_EQ(accessibleName(row->valueLabel()), value) << title.toStdString();
            EXPECT_NE(value, title);
            // Button names are the title plus a sign; the second sign is a minus character, not an
            // ASCII hyphen, so the literal must keep it.
            EXPECT_EQ(accessibleName(row->upButton()), title + " +");
            EXPECT_EQ(accessibleName(row->downButton()), title + " −");
            if (const auto it = steppers.find(row->objectName()); it != steppers.end()) {
                EXPECT_EQ(value, it->second) << row->objectName().toStdString();
                ++seen;
            }
        }
    }
    // Each named stepper must have been found, so a renamed one shows up here.
    EXPECT_GE(seen, 4);
    QAbstractScrollArea* page = openTab(SettingsTab::inputSources);
    // Both read the input source set in the constructor; the label puts the name first and the id
    // in full-width parentheses.
    EXPECT_EQ(accessibleName(page->findChild<QLabel*>(QStringLiteral("sourceValue"))), "us（xkb:us）");
    EXPECT_EQ(accessibleName(page->findChild<QLabel*>(QStringLiteral("modeValue"))), "英字");
}

// A greyed stepper shows its value in the same grey as its title: "0 半音" of a key without a sound,
// "60 文字目" with the margin bell off.
TEST_F(ScreenConventionsTest, AGreyedRowGreysItsValueText) {
    int greyed = 0;
    for (const SettingsTab tab : {SettingsTab::specialKeys, SettingsTab::general, SettingsTab::pitchScale}) {
        QAbstractScrollArea* page = openTab(tab);
        for (StepperRow* row : page->findChildren<StepperRow*>()) {
            QLabel* value = row->valueLabel();
            QLabel* title = nullptr;
            // The title is taken as the last label of the row other than its value label;
            // findChildren searches all descendants.
            for (QLabel* label : row->findChildren<QLabel*>()) {
                if (label != value)
                    title = label;
            }
            ASSERT_TRUE(title);
            // The colour actually painted: the foreground of the palette group matching the
            // label's enabled state.
            const auto shown = [](const QLabel* label) {
                return label->palette().color(label->isEnabled() ? QPalette::Active : QPalette::Disabled,
                                              label->foregroundRole());
            };
            if (row->isEnabled()) {
                // On an enabled row the value must not already be in the disabled grey, or a
                // greyed row would pass whatever happened.
                EXPECT_NE(shown(value), title->palette().color(QPalette::Disabled, title->foregroundRole()));
                continue;
            }
            // A disabled row must paint its value and its title alike.
            EXPECT_EQ(shown(value), shown(title)) << value->text().toStdString();
            ++greyed;
        }
    }
    // At least the two greyed steppers named above.
    EXPECT_GE(greyed, 2);
}

}  // namespace
}  // namespace tappino::test
