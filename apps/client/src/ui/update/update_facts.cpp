#include "ui/update/update_facts.h"

#include <QPointer>

#include "desk/desk_client.h"
#include "update/update_glue.h"

namespace corvane::ui {

UpdateFacts updateFacts(const DeskClient& hub) {
    update::UpdateGlue& glue = hub.updates();
    UpdateFacts facts;
    facts.inApp = glue.canUpdateInApp();
    facts.required = glue.required();
    facts.hint = glue.hint();
    facts.offered = glue.offered();
    const update::SelfUpdater& updater = glue.updater();
    facts.stage = updater.stage();
    facts.version = updater.version();
    facts.received = updater.received();
    facts.total = updater.total();
    facts.progress = updater.progress();
    facts.message = updater.message();
    facts.kept = updater.package();
    facts.blocked = glue.blockedReason();
    return facts;
}

namespace {

void runUpdateAction(DeskClient& hub, UpdateAction action) {
    update::UpdateGlue& glue = hub.updates();
    switch (action) {
        case UpdateAction::now:
            glue.updateNow();
            break;
        case UpdateAction::cancel:
            glue.cancelUpdate();
            break;
        case UpdateAction::quit:
            glue.quitForUpdate();
            break;
        case UpdateAction::download:
            glue.openUpdate();
            break;
        case UpdateAction::later:
            glue.laterUpdate();
            break;
        case UpdateAction::dismiss:
            glue.dismissUpdate();
            break;
    }
}

}  // namespace

std::function<void(UpdateAction)> hubUpdateAct(DeskClient& hub, RunAction run) {
    QPointer<DeskClient> client(&hub);
    return [client, run](UpdateAction action) {
        run([client, action]() -> QCoro::Task<void> {
            if (client != nullptr) {
                runUpdateAction(*client, action);
            }
            co_return;
        });
    };
}

}  // namespace corvane::ui
