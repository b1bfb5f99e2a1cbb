#pragma once
// The screenshot scenes of an idle session nearing its inactivity limit: the warning in the host's
// session banner and on the controller's side.
#include <QDir>
#include <QString>

namespace corvane::testing {

// False when a scene could not be reached or saved.
bool inactivityScenes(const QString& theme, const QString& endpoint, const QDir& folder);

}  // namespace corvane::testing
