#pragma once
// The screenshot scenes of a session between two main windows of one palette: the host's consent
// dialog, its screen picker, and the controller's live session with the remote view, its quality
// menu and its chat (side panel and sheet), the host's prompt for sound, and the host's snacks of a
// chat message and a file offer.
#include <QDir>
#include <QString>

namespace corvane::testing {

// False when a scene could not be reached or saved.
bool sessionScenes(const QString& theme, const QString& endpoint, const QDir& folder);

}  // namespace corvane::testing
