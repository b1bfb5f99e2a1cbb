#include "update/install/update_command.h"

namespace corvane::update {

namespace {

// $1 the process to outlive, then the start command. A process that has ended but was not yet
// reaped by its parent counts as ended.
constexpr const char* kWaitScript =
    "pid=$1; shift; n=0; "
    "while [ $n -lt 600 ] && kill -0 \"$pid\" 2>/dev/null; do "
    "case $(cat /proc/$pid/stat 2>/dev/null) in *\") Z \"*) break ;; esac; "
    "sleep 0.1; n=$((n + 1)); done; "
    "exec \"$@\"";

}  // namespace

QString UpdateCommand::toText() const {
    return (QStringList{program} + arguments).join(QLatin1Char(' '));
}

UpdateCommand relaunchCommand(qint64 processId, const QStringList& start) {
    return UpdateCommand{QStringLiteral("/bin/sh"),
                         QStringList{QStringLiteral("-c"), QString::fromLatin1(kWaitScript),
                                     QStringLiteral("corvane-update"), QString::number(processId)} +
                             start,
                         {},
                         -1};
}

QStringList startCommand(const Installation& installation, const QStringList& relaunchArgs) {
    return QStringList{installation.appPath} + relaunchArgs;
}

UpdateCommand debInstallCommand(const QString& package, const QString& description,
                                const QString& signature) {
    return UpdateCommand{QStringLiteral("/usr/bin/pkexec"),
                         {QString::fromLatin1(kDebInstallProgram), package, description, signature},
                         {},
                         -1};
}

UpdateCommand tarExtractCommand(int package, const QString& folder) {
    return UpdateCommand{QStringLiteral("tar"),
                         {QStringLiteral("-xzf"), QStringLiteral("-"), QStringLiteral("-C"), folder,
                          QStringLiteral("--no-same-owner")},
                         {},
                         package};
}

}  // namespace corvane::update
