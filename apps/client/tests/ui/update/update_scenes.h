#pragma once
// Update states as the banner and the card see them, shared by the widget test and the pictures.
#include "ui/update/update_view.h"
#include "update/self_updater.h"

namespace corvane::ui::testing {

inline UpdateFacts offeredFacts(update::UpdateStage stage) {
    const update::UpdateHint offer{false, "", "1.0.4", QUrl("https://app.corvane.example/downloads")};
    UpdateFacts facts;
    facts.inApp = true;
    facts.hint = offer;
    facts.offered = offer;
    facts.stage = stage;
    if (stage != update::UpdateStage::idle) {
        facts.version = "1.0.4";
        facts.kept = update::UpdatePackage::linuxTarball;
    }
    if (stage == update::UpdateStage::downloading) {
        facts.received = 22020096;
        facts.total = 52428800;
        facts.progress = 0.42;
    }
    return facts;
}

inline UpdateFacts requiredFacts() {
    UpdateFacts facts;
    facts.inApp = true;
    facts.required = true;
    facts.hint = update::UpdateHint{true, "1.0.4", "1.0.5", QUrl("https://app.corvane.example/downloads")};
    return facts;
}

}  // namespace corvane::ui::testing
