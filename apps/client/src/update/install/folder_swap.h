#pragma once
// The update of a self-contained folder copy: the checked archive is unpacked beside the installed
// folder, the installed folder moves aside under a free ".corvane-old-…" name, the new one takes
// its place, and the old one is remembered for removal at the next start.
#include <QCoroTask>
#include <QString>
#include <functional>

#include "update/install/checked_package.h"
#include "update/install/update_processes.h"

namespace corvane::update {

// Renames from to to, never over something that exists; false with errno set when it fails.
using FolderMove = std::function<bool(const QString& from, const QString& to)>;
bool moveWithoutReplacing(const QString& from, const QString& to);

// A free name ".corvane-old-<milliseconds since 1970>-<random below 2^30>" (with suffix added)
// in the folder parent, and the move of folder to it; returns the new path. Throws UpdateError
// (install) with the system's message when the move fails.
QString moveAside(const QString& folder, const QString& suffix, const FolderMove& move);

// Puts replacement in the place of folder, the old folder kept aside and handed to
// rememberLeftover; when the replacement cannot move in, the old folder moves back before the
// failure goes on.
void replaceFolder(const QString& folder, const QString& replacement,
                   const std::function<void(const QString&)>& rememberLeftover,
                   const FolderMove& move = moveWithoutReplacing);

// The whole swap of the folder that holds the program named programName; throws UpdateError
// (install) with the sentence for each refusal or failure. The temporary folder never stays.
QCoro::Task<> swapFolder(QString folder, QString programName, const CheckedPackage& package,
                         SystemUpdateProcesses& processes,
                         std::function<void(const QString&)> rememberLeftover);

}  // namespace corvane::update
