#pragma once
// Asks what a trusted device or password sessions may do, with remote input paused on every
// session while the question is open.
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// The chosen capabilities of the credential ("device:<id>" or "password:<id>"); none when the
// person cancelled. When that credential admitted the session this desk hosts, the dialog says that
// saving ends it.
QCoro::Task<std::optional<QStringList>> askCredentialCapabilities(QWidget* parent, DeskClient& client,
                                                                  QString title, QStringList initial,
                                                                  QString credentialKey);

}  // namespace corvane::ui
