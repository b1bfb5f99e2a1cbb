#include "update/install/bundle_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "update/install/install_paths.h"

namespace corvane::update {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProbePrefix = ".corvane-write-";

std::string trimmed(const std::string& line) {
    const auto blank = [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
    };
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && blank(static_cast<unsigned char>(line[begin]))) {
        ++begin;
    }
    while (end > begin && blank(static_cast<unsigned char>(line[end - 1]))) {
        --end;
    }
    return line.substr(begin, end - begin);
}

std::vector<std::string> segments(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) {
            return out;
        }
        start = slash + 1;
    }
}

bool isRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error)) && !error;
}

// Every folder from the top down to (not including) the last segment is a real folder, so that
// nothing reached through a link outside the copy is touched.
bool realFoldersAlong(const fs::path& root, const std::string& relative) {
    if (!isRealFolder(root)) {
        return false;
    }
    fs::path at = root;
    const std::vector<std::string> parts = segments(relative);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        at /= parts[i];
        if (!isRealFolder(at)) {
            return false;
        }
    }
    return true;
}

std::size_t depth(const std::string& relative) {
    return static_cast<std::size_t>(std::count(relative.begin(), relative.end(), '/'));
}

fs::path nativePath(const QString& path) {
    return fs::path(path.toStdString());
}

// The folder at path, to be cleared of what is ours; none when nothing is there, or when a file or
// link is there (it is removed).
std::optional<fs::path> folderToClear(const QString& path) {
    const fs::path root = nativePath(path);
    std::error_code error;
    const fs::file_status status = fs::symlink_status(root, error);
    if (error || !fs::exists(status)) {
        return std::nullopt;
    }
    if (!fs::is_directory(status)) {
        fs::remove(root, error);
        return std::nullopt;
    }
    return root;
}

}  // namespace

std::optional<BundleList> parseBundleList(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || trimmed(line) != kBundleListHeader) {
        return std::nullopt;
    }
    BundleList list;
    while (std::getline(lines, line)) {
        const std::string path = trimmed(line);
        if (path.empty()) {
            continue;
        }
        if (path.front() == '/' || path.find('\\') != std::string::npos) {
            return std::nullopt;
        }
        for (const std::string& segment : segments(path)) {
            if (segment.empty() || segment == "." || segment == "..") {
                return std::nullopt;
            }
        }
        list.paths.insert(path);
        for (std::size_t slash = path.find('/'); slash != std::string::npos;
             slash = path.find('/', slash + 1)) {
            list.folders.insert(path.substr(0, slash));
        }
    }
    return list;
}

std::optional<BundleList> readBundleList(const QString& folder) {
    const fs::path file = nativePath(folder) / kBundleListName;
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(file, error)) || error) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return parseBundleList(text.str());
}

bool ownBundleFolder(const QString& folder) {
    const fs::path root = nativePath(folder);
    if (!isRealFolder(root)) {
        return false;
    }
    const std::optional<BundleList> list = readBundleList(folder);
    if (!list || !list->paths.contains(kBundleProgram) || !list->paths.contains(kBundleAppLibrary)) {
        return false;
    }
    // Breadth first from the top; relative paths with "/" as the list writes them.
    std::deque<std::string> pending{std::string()};
    while (!pending.empty()) {
        const std::string at = pending.front();
        pending.pop_front();
        std::error_code error;
        fs::directory_iterator entries(at.empty() ? root : root / at, error);
        if (error) {
            return false;
        }
        for (const fs::directory_iterator end; entries != end; entries.increment(error)) {
            if (error) {
                return false;
            }
            const std::string name = entries->path().filename().string();
            const std::string relative = at.empty() ? name : at + "/" + name;
            const fs::file_status status = entries->symlink_status(error);
            if (error) {
                return false;
            }
            if (at.empty() && fs::is_regular_file(status) &&
                (name == kBundleListName || name.starts_with(kProbePrefix))) {
                continue;
            }
            if (fs::is_directory(status)) {
                if (!list->folders.contains(relative)) {
                    return false;
                }
                pending.push_back(relative);
            } else if (!list->paths.contains(relative)) {
                return false;
            }
        }
        if (error) {
            return false;
        }
    }
    return true;
}

bool folderWritable(const QString& folder) {
    std::error_code error;
    const fs::path root = nativePath(folder);
    if (!fs::is_directory(root, error) || error) {
        return false;
    }
    const std::string name = std::string(kProbePrefix) + std::to_string(::getpid()) + "_" +
                             std::to_string(QRandomGenerator::global()->bounded(1u << 30));
    const fs::path probe = root / name;
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    const bool closed = ::close(fd) == 0;
    return ::unlink(probe.c_str()) == 0 && closed;
}

void removeOwnBundle(const QString& path) {
    const std::optional<fs::path> found = folderToClear(path);
    if (!found) {
        return;
    }
    const fs::path& root = *found;
    std::error_code error;
    const std::optional<BundleList> list = readBundleList(path);
    if (!list) {
        return;
    }
    for (const std::string& relative : list->paths) {
        if (!realFoldersAlong(root, relative)) {
            continue;
        }
        const fs::file_status entry = fs::symlink_status(root / relative, error);
        if (!error && fs::exists(entry) && !fs::is_directory(entry)) {
            fs::remove(root / relative, error);
        }
    }
    std::vector<std::string> folders(list->folders.begin(), list->folders.end());
    std::stable_sort(folders.begin(), folders.end(),
                     [](const std::string& a, const std::string& b) { return depth(a) > depth(b); });
    for (const std::string& relative : folders) {
        const fs::path folder = root / relative;
        if (realFoldersAlong(root, relative) && isRealFolder(folder) && fs::is_empty(folder, error) &&
            !error) {
            fs::remove(folder, error);
        }
    }
    if (fs::is_regular_file(fs::symlink_status(root / kBundleListName, error))) {
        fs::remove(root / kBundleListName, error);
    }
    if (isRealFolder(root) && fs::is_empty(root, error) && !error) {
        fs::remove(root, error);
    }
}

void removeOwnAppBundle(const QString& path) {
    const std::optional<fs::path> found = folderToClear(path);
    if (!found) {
        return;
    }
    const fs::path& root = *found;
    std::error_code error;
    const fs::path plist = root / "Contents" / "Info.plist";
    if (!isRealFolder(root / "Contents")) {
        return;
    }
    std::ifstream in(plist, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.is_open() && text.str().find("com.corvane.app") != std::string::npos) {
        fs::remove_all(root, error);
    }
}

void removeLeftover(const QString& path) {
    const QString name = pathName(path);
    if (!name.startsWith(QLatin1String(".corvane-old-"))) {
        return;
    }
    if (name.endsWith(QLatin1String(".app"))) {
        removeOwnAppBundle(path);
    } else {
        removeOwnBundle(path);
    }
}

}  // namespace corvane::update
