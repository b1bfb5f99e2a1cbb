#pragma once
// The screenshot scenes of unattended access: Home's line while access is on and while it is
// paused, the controller's view while its unattended sign-in goes on, and the host's session banner
// once the controller has signed in.
#include <QDir>
#include <QString>

namespace corvane::testing {

// False when a scene could not be reached or saved.
bool unattendedScenes(const QString& theme, const QString& endpoint, const QDir& folder);

}  // namespace corvane::testing
