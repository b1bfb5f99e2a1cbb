#pragma once
// What the detection of the running copy needs to know, gathered once when the updater is made.
// The file tests are functions so that tests describe any machine.
#include <QHash>
#include <QString>
#include <functional>

namespace corvane::update {

struct HostFacts {
    QString os;          // "linux", "windows", "macos" or "android"
    QString executable;  // the running program's resolved path
    QHash<QString, QString> environment;
    QString abi;  // operating system and processor, as "linux_x64"
    std::function<bool(const QString&)> fileExists;
    std::function<bool(const QString&)> folderWritable;
    std::function<bool(const QString&)> ownBundleFolder;

    // The running process; the last two tests are asked at most once per path.
    static HostFacts current();
};

}  // namespace corvane::update
