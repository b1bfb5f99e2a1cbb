#include "platform/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "core/errors.h"

namespace corvane {

std::unique_ptr<Autostart> Autostart::forPlatform() {
    return std::make_unique<XdgAutostart>(
        QCoreApplication::applicationFilePath(),
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("autostart")));
}

XdgAutostart::XdgAutostart(QString program, QString folder)
    : program_(std::move(program)), folder_(std::move(folder)) {}

QString XdgAutostart::entryPath() const {
    return QDir(folder_).filePath(QStringLiteral("corvane.desktop"));
}

void XdgAutostart::enable() {
    const std::optional<QString> exec = autostartExec(program_);
    if (!exec) {
        throw ArgumentError(QStringLiteral("executable"),
                            QStringLiteral("The application path cannot be used at login"));
    }
    QDir().mkpath(folder_);
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly) || file.write(autostartEntryText(*exec).toUtf8()) < 0 ||
        !file.commit()) {
        throw StateError(file.errorString());
    }
}

void XdgAutostart::disable() {
    QFile file(entryPath());
    if (file.exists() && !file.remove()) {
        throw StateError(file.errorString());
    }
}

AutostartState XdgAutostart::state() const {
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return AutostartState::missing;
    }
    return autostartStateOf(QString::fromUtf8(file.readAll()), autostartExec(program_).value_or(QString()));
}

}  // namespace corvane
