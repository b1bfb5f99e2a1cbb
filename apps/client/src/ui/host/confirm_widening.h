#pragma once
// Asks the person at this desk before a session may do more. While remote control is live the
// question runs with remote input paused, so only someone here can answer it.
#include <QCoroTask>
#include <QString>

class QWidget;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// True at once without remote control unless always; otherwise true only when the person confirmed
// and the client's session is still the one it was when the question began.
QCoro::Task<bool> confirmWidening(QWidget* parent, DeskClient& client, QString message, QString title,
                                  bool always = false, QString confirm = QStringLiteral("Allow"));

}  // namespace corvane::ui
