/*
 * Builds the refresh list behind BoundControls: each enable rule and each adopted control becomes
 * one closure in m_refreshes, and refresh() runs them in the order they were added.
 */
#include "ui/widgets/BoundControls.h"

#include "ui/widgets/SoundListModel.h"

namespace tappino {

BoundControls::BoundControls(AppModel& model, QWidget* owner) : QObject(owner), m_model(model) {}

void BoundControls::addRule(QWidget* widget, Rule rule) {
    auto apply = [this, widget, rule = std::move(rule)] {
        widget->setEnabled(rule(m_model.settings().current()));
    };
    // Applied once at once, so the widget starts in the right state before the first refresh.
    apply();
    m_refreshes.emplace_back(std::move(apply));
}

SoundPicker* BoundControls::picker(const QString& label, Binding<SoundPicker::Selection> value) {
    return new SoundPicker(label, std::move(value), true, SoundListModel::shared(m_model));
}

// A string value is required: it is wrapped into the selection form, and false is passed where the
// optional overload above passes true.
SoundPicker* BoundControls::picker(const QString& label, Binding<std::string> value) {
    return new SoundPicker(label, SoundPicker::optionalBinding(std::move(value)), false,
                           SoundListModel::shared(m_model));
}

void BoundControls::refresh() {
    for (const auto& refreshOne : m_refreshes)
        refreshOne();
}

}  // namespace tappino
