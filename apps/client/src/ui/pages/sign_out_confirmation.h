#pragma once
// Asks before this desk signs out of its account, then signs the hub out; a failure becomes a
// short snack bar.
#include <QString>
#include <optional>

class QWidget;

namespace corvane::ui {

class ShellState;

// The question's text; a running session's peer is told first that the session ends.
QString signOutText(const std::optional<QString>& sessionPeer);

// Opens the question over parent and, when "Sign out" is chosen, signs the hub out.
void confirmSignOut(ShellState& state, QWidget* parent);

}  // namespace corvane::ui
