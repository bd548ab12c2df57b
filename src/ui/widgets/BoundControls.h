#pragma once

#include "ui/widgets/ChoiceBox.h"
#include "ui/widgets/PreviewButton.h"
#include "ui/widgets/SettingsBinding.h"
#include "ui/widgets/SoundPicker.h"
#include "ui/widgets/StepperRow.h"
#include "ui/widgets/Toggle.h"
#include "ui/widgets/VolumeRow.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace tappino {

// The bound controls of one tab or section, each declared in one expression: its object name, its
// label and range, and where its value lives (a settings field or a binding of its own). refresh()
// refreshes every control made or adopted here and applies every enable rule, in the order they were
// declared; it never writes. A user's edit writes through the control's binding.
//   auto* bound = new BoundControls(model, this);
//   section->addWidget(bound->toggle("englishEnabled", L("英字で鳴らす"), &DeciderSettings::englishEnabled));
//   bound->enableWhen(group, [](const DeciderSettings& s) { return s.englishEnabled; });
//   void Tab::refresh() { m_bound->refresh(); /* then what is not a binding */ }
// A control needs a member of its own only where other code refers to it.
class BoundControls final : public QObject {
    Q_OBJECT

  public:
    // Whether a widget is enabled, read from the settings at each refresh.
    using Rule = std::function<bool(const DeciderSettings&)>;

    // Belongs to the tab or section whose controls it refreshes.
    BoundControls(AppModel& model, QWidget* owner);

    template <typename Value>
    Toggle* toggle(const char* name, const QString& label, Value value) {
        return adopt(name, new Toggle(label, bindingOf(m_model, value)));
    }
    // A pop-up over an enumeration or int value.
    template <typename Value>
    ChoiceBox* choice(const char* name, const ChoiceBox::Entries& entries, Value value) {
        return adopt(name, new ChoiceBox(entries, asInt(bindingOf(m_model, value))));
    }
    // A stepper over [minimum, maximum] moving by step; an int value is rounded on write.
    template <typename Value>
    StepperRow* stepper(const char* name, const QString& label, double minimum, double maximum, double step,
                        Value value, StepperRow::Format format) {
        return adopt(name, new StepperRow(label, minimum, maximum, step, asDouble(bindingOf(m_model, value)),
                                          std::move(format)));
    }
    template <typename Value>
    VolumeRow* volume(const char* name, const QString& label, Value value) {
        return adopt(name, new VolumeRow(label, bindingOf(m_model, value)));
    }
    // A sound picker over the model's one sound list. An optional value offers "無音"; a required one
    // does not, and writing no sound to it is ignored.
    template <typename Value>
    SoundPicker* sound(const char* name, const QString& label, Value value) {
        return adopt(name, picker(label, bindingOf(m_model, value)));
    }

    // "試聴" for the sound the source names, greyed while it names none.
    PreviewButton* preview(const char* name, std::function<PreviewButton::Sound()> source,
                           QWidget* parent = nullptr) {
        return adopt(name, new PreviewButton(m_model, std::move(source), parent));
    }
    PreviewButton* preview(const char* name,
                           std::function<PreviewButton::Sound(const DeciderSettings&)> source,
                           QWidget* parent = nullptr) {
        return preview(
            name,
            [&model = m_model, source = std::move(source)] { return source(model.settings().current()); },
            parent);
    }

    // Any other control or section with a refresh() of its own, refreshed with the rest.
    template <typename Control>
    Control* adopt(Control* control) {
        m_controls.push_back(control);
        m_refreshes.emplace_back([control] { control->refresh(); });
        return control;
    }
    template <typename Control>
    Control* adopt(const char* name, Control* control) {
        control->setObjectName(QString::fromLatin1(name));
        return adopt(control);
    }

    // Greys the widget out while the rule does not hold; applied now and at every refresh.
    template <typename Widget>
    Widget* enableWhen(Widget* widget, Rule rule) {
        addRule(widget, std::move(rule));
        return widget;
    }

    void refresh();
    // The controls made or adopted here, in the order they were declared.
    const std::vector<QWidget*>& controls() const { return m_controls; }

  private:
    static Binding<int> asInt(Binding<int> binding) { return binding; }
    template <typename Enum>
    requires std::is_enum_v<Enum>
    static Binding<int> asInt(Binding<Enum> binding) { return enumBinding(std::move(binding)); }
    static Binding<double> asDouble(Binding<double> binding) { return binding; }
    static Binding<double> asDouble(Binding<int> binding) { return doubleBinding(std::move(binding)); }
    SoundPicker* picker(const QString& label, Binding<SoundPicker::Selection> value);
    SoundPicker* picker(const QString& label, Binding<std::string> value);

    void addRule(QWidget* widget, Rule rule);

    AppModel& m_model;
    std::vector<QWidget*> m_controls;
    std::vector<std::function<void()>> m_refreshes;
};

}  // namespace tappino
