#pragma once

#include "app/model/AppModel.h"
#include "ui/widgets/Binding.h"

#include <cmath>
#include <functional>

namespace tappino {

// Edits a copy of the model's settings and hands it to the model's one change handler.
inline void editSettings(AppModel& model, const std::function<void(DeciderSettings&)>& edit) {
    model.settings().edit(edit);
}

// One settings field as a binding: `settingsBinding(model, &DeciderSettings::englishVolume)`.
template <typename T>
Binding<T> settingsBinding(AppModel& model, T DeciderSettings::*field) {
    return {[&model, field] { return model.settings().current().*field; },
            [&model, field](const T& value) {
                editSettings(model, [&](DeciderSettings& s) { s.*field = value; });
            }};
}

// Where a control's value lives: a settings field, or any other binding as it is.
template <typename T>
Binding<T> bindingOf(AppModel&, Binding<T> binding) {
    return binding;
}
template <typename T>
Binding<T> bindingOf(AppModel& model, T DeciderSettings::*field) {
    return settingsBinding(model, field);
}

// An integer binding for a control that works in doubles (a stepper); written values are rounded.
inline Binding<double> doubleBinding(Binding<int> binding) {
    return {[get = binding.get] { return static_cast<double>(get()); },
            [set = binding.set](const double& value) { set(static_cast<int>(std::lround(value))); }};
}

}  // namespace tappino
