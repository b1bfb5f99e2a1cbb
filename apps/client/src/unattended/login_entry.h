#pragma once
// The start-at-log-in entry of an enabled unattended policy, checked at load: an entry that starts
// another command is written again; a missing or switched-off entry, or one that cannot be read or
// rewritten, gives the line the settings show.
#include <QString>

namespace corvane {
class Autostart;
}

namespace corvane::unattended {

// Empty when the entry is fine (or was rewritten); never throws.
QString checkLoginEntry(Autostart& autostart);

}  // namespace corvane::unattended
