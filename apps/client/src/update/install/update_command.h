#pragma once
// A program the update runs: to unpack or install a package, or to start the new version once the
// old one has ended.
#include <QHash>
#include <QString>
#include <QStringList>

#include "update/install/installation.h"

namespace corvane::update {

struct UpdateCommand {
    QString program;
    QStringList arguments;
    QHash<QString, QString> environment;  // added to the app's own
    // An open file the program reads as its standard input, or -1 (the caller keeps it open).
    int input = -1;

    // The program and the arguments joined by spaces.
    QString toText() const;
    bool operator==(const UpdateCommand&) const = default;
};

// Waits, checking every 0.1 s at most 600 times, until the process has ended, then replaces itself
// with the start command.
UpdateCommand relaunchCommand(qint64 processId, const QStringList& start);
// The program of the installation followed by the relaunch arguments.
QStringList startCommand(const Installation& installation, const QStringList& relaunchArgs);
// The Debian package's update program, as root, given the package, the release description's signed
// text and its signature: the program checks them itself with its own built-in release key.
UpdateCommand debInstallCommand(const QString& package, const QString& description, const QString& signature);
// Unpacks a .tar.gz read from the standard input (the checked package) into folder.
UpdateCommand tarExtractCommand(int package, const QString& folder);

}  // namespace corvane::update
