#pragma once
// The updates folder: at most one version folder with its package, and the clearing of what
// earlier runs and installs left behind.
#include <QString>

namespace corvane::update {

// Deletes every entry of the folder whose name is not keep (files, links, whole folders). When
// the folder is not a real folder, a file or link in its place is deleted instead; a missing one
// stays missing. Errors are ignored.
void deleteDownloadsExcept(const QString& folder, const QString& keep = {});

// Start-up clearing: keeps only the newest version folder newer than running (none when running
// is not a valid version), and in it only finished packages (no partial files, logs, folders or
// links); without such a folder the updates folder goes. Errors are ignored.
void clearUpdatesFolder(const QString& folder, const QString& running);

}  // namespace corvane::update
