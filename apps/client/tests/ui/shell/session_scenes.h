#pragma once
// The screenshot scenes of a session between two main windows of one palette: the host's consent
// dialog, its screen picker, and the controller's session while it connects and live with the
// remote view holding the keyboard, its quality menu and its chat (side panel and sheet), the
// host's prompt for sound, the host's snacks of a chat message and a file offer, and both chat
// panels once the host saved that file.
#include <QDir>
#include <QString>

namespace corvane::testing {

// False when a scene could not be reached or saved.
bool sessionScenes(const QString& theme, const QString& endpoint, const QDir& folder);

}  // namespace corvane::testing
