#include "update/updates_folder.h"

#include <filesystem>
#include <system_error>

#include <QFile>

#include "update/version.h"

namespace corvane::update {

namespace {

namespace fs = std::filesystem;

fs::path pathOf(const QString& text) {
    return fs::path(QFile::encodeName(text).toStdString());
}

// Not a real folder: whatever stands in its place goes. True when it was a real folder.
bool realFolder(const fs::path& folder) {
    std::error_code error;
    const auto status = fs::symlink_status(folder, error);
    if (error || status.type() == fs::file_type::not_found) {
        return false;
    }
    if (status.type() != fs::file_type::directory) {
        fs::remove(folder, error);
        return false;
    }
    return true;
}

QString nameOf(const fs::directory_entry& entry) {
    return QFile::decodeName(QByteArray::fromStdString(entry.path().filename().string()));
}

bool isPlainFile(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.symlink_status(error).type() == fs::file_type::regular;
}

bool isRealFolder(const fs::directory_entry& entry) {
    std::error_code error;
    return entry.symlink_status(error).type() == fs::file_type::directory;
}

}  // namespace

void deleteDownloadsExcept(const QString& folder, const QString& keep) {
    const fs::path root = pathOf(folder);
    if (!realFolder(root)) {
        return;
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root, error)) {
        if (keep.isEmpty() || nameOf(entry) != keep) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);  // removes links themselves, never their targets
        }
    }
}

void clearUpdatesFolder(const QString& folder, const QString& running) {
    const fs::path root = pathOf(folder);
    if (!realFolder(root)) {
        return;
    }
    QString kept;
    std::error_code error;
    if (validVersion(running)) {
        for (const auto& entry : fs::directory_iterator(root, error)) {
            const QString name = nameOf(entry);
            if (isRealFolder(entry) && validVersion(name) && compareVersions(name, running) > 0 &&
                (kept.isEmpty() || compareVersions(name, kept) > 0)) {
                kept = name;
            }
        }
    }
    deleteDownloadsExcept(folder, kept);
    if (kept.isEmpty()) {
        fs::remove_all(root, error);
        return;
    }
    for (const auto& entry : fs::directory_iterator(root / pathOf(kept), error)) {
        const QString name = nameOf(entry);
        if (!isPlainFile(entry) || name.contains(QLatin1String(".part")) ||
            name == QLatin1String("install.log")) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    }
}

}  // namespace corvane::update
