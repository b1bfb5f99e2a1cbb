#pragma once
// The bundle list of a folder copy of the app: the file ".corvane-files" at the top of the folder
// names every file of the app, so that an update replaces, and a later start removes, only a
// folder that is wholly the app's own and never a file it does not know.
#include <QString>
#include <optional>
#include <set>
#include <string>

namespace corvane::update {

inline constexpr const char* kBundleListName = ".corvane-files";
inline constexpr const char* kBundleListHeader = "# Corvane bundle files v1";
// The two files every copy lists: the program and the application library it loads from its folder.
inline constexpr const char* kBundleProgram = "corvane_client";
inline constexpr const char* kBundleAppLibrary = "libcorvane_app.so";

// What a valid list names: the paths as written and every folder on their way.
struct BundleList {
    std::set<std::string> paths;
    std::set<std::string> folders;
};

// Reads the text of a list; none when its header is wrong or a line is absolute, holds a
// backslash or has an empty, "." or ".." segment.
std::optional<BundleList> parseBundleList(const std::string& text);

// The list of the folder when it is a regular file and valid.
std::optional<BundleList> readBundleList(const QString& folder);

// True when the folder is a real folder whose valid list names the program and the application
// library, and that holds nothing but listed folders and files, the list itself and, at the top,
// write probes.
bool ownBundleFolder(const QString& folder);

// True when the folder exists and a probe file can be made and removed in it.
bool folderWritable(const QString& folder);

// Removal of an old copy at the next start; every error is ignored. A folder loses only what its
// list names (and then the list and itself when empty); a file or link in its place is deleted.
void removeOwnBundle(const QString& path);
// An old app bundle goes whole, but only when its Info.plist names this app.
void removeOwnAppBundle(const QString& path);
// The old folder or bundle an update left, at the next start: only a path whose last element
// starts with ".corvane-old-", as an app bundle when it ends in ".app", else as a folder copy.
void removeLeftover(const QString& path);

}  // namespace corvane::update
