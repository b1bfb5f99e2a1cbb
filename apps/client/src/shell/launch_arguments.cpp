#include "shell/launch_arguments.h"

namespace corvane {

namespace {
QStringList launchArguments;
}

void keepLaunchArguments(const QStringList& arguments) {
    launchArguments = arguments;
}

const QStringList& appLaunchArgs() {
    return launchArguments;
}

bool startsInBackground(const QStringList& arguments) {
    return arguments.contains(QStringLiteral("--background"), Qt::CaseSensitive);
}

}  // namespace corvane
