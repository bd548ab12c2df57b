#include "app/model/AppModel.h"

#include "app/platform/Defaults.h"

#include <QPointer>

namespace tappino {

void AppModel::watchSaves() {
    // The store outlives the model; a model that is gone hears nothing.
    m_services.defaults.setSaveObserver(
        [self = QPointer<AppModel>(this)](const std::optional<SaveProblem>& problem) {
            AppModel* const model = self.data();
            if (!model || model->m_saveProblem == problem)
                return;
            model->m_saveProblem = problem;
            model->announce(Change::status);
        });
}

}  // namespace tappino
