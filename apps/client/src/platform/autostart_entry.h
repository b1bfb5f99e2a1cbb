#pragma once
// The start-at-log-in entry as an XDG autostart file: its text and how an existing file reads.
// Pure rules; the file itself is written and read by XdgAutostart.
#include <QString>
#include <optional>

namespace corvane {

enum class AutostartState { missing, disabled, ok, stale };

// "AutostartState.<name>".
QString autostartStateText(AutostartState state);

// The Exec value that starts the program minimised: the program path as one quoted argument, then
// "--background". No value when the path cannot be carried safely (empty, not absolute, or with
// a percent sign, a control character or text that is not valid Unicode).
std::optional<QString> autostartExec(const QString& program);

// The whole entry for that Exec value.
QString autostartEntryText(const QString& exec);

// How an existing entry reads against the Exec value this program writes. A file that is not
// there counts as missing; the desktop's own switch (Hidden=true, or
// X-GNOME-Autostart-enabled=false) as disabled.
AutostartState autostartStateOf(const std::optional<QString>& fileText, const QString& exec);

}  // namespace corvane
