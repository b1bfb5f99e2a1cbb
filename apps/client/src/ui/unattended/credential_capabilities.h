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

// The chosen capabilities; none when the person cancelled.
QCoro::Task<std::optional<QStringList>> askCredentialCapabilities(QWidget* parent, DeskClient& client,
                                                                  QString title, QStringList initial);

}  // namespace corvane::ui
