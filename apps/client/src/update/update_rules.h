#pragma once
// The update glue's pure rules: what blocks an install, and how the automatic-update switch is
// worded for a package kind.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "update/update_package.h"

namespace corvane::update {

// What one desk client (the hub or a tab) is doing that an update must wait for.
struct BlockFacts {
    bool hasSession = false;
    bool requested = false;        // its session waits for the host's answer
    bool requesting = false;       // its own request is on its way
    bool awaitingSession = false;  // a posted request's session is still awaited
    bool savingFile = false;       // a received file is being saved
};

// The first sentence over the clients in tab order (hub first); none when nothing blocks.
std::optional<QString> blockedReason(const std::vector<BlockFacts>& clients);

// Label and explanation of the automatic-update switch for the running copy's kind.
// unattendedSetup: a Windows setup that installs without a prompt (per-user).
std::pair<QString, QString> autoUpdateWords(UpdatePackage package, bool unattendedSetup = false);

}  // namespace corvane::update
