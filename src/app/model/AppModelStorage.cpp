#include "app/model/AppModel.h"

#include "app/platform/Defaults.h"

#include <QPointer>

namespace tappino {

void AppModel::watchSaves() {
    // The store outlives the model; a model that is gone hears nothing.
    m_services.defaults.setSaveObserver(
        [self = QPointer<AppModel>(this)](const std::optional<SaveProblem>& problem) {
            if (!self || self->m_saveProblem == problem)
                return;
            self->m_saveProblem = problem;
            self->announce(Change::status);
        });
}

}  // namespace tappino
