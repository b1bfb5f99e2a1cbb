#pragma once
// The command line the application was started with, kept for a later relaunch.
#include <QStringList>

namespace corvane {

void keepLaunchArguments(const QStringList& arguments);
const QStringList& appLaunchArgs();
// True when any argument is exactly "--background".
bool startsInBackground(const QStringList& arguments);

}  // namespace corvane
