#pragma once
// The unattended panel's plain questions before it removes or turns off access ("Turn off
// unattended access?", "Remove the password?", "Quit Corvane?"...): open with every session's
// remote input paused, so only someone at this computer answers, and open until that person
// answers; nothing a session does closes them.
#include <QCoroTask>
#include <QString>

class QWidget;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// The body, and after an empty line the pause sentence while a controller has keyboard and mouse.
QString plainConfirmationBody(const QString& body, bool remoteControlLive);

// True only when the person pressed the confirm button.
QCoro::Task<bool> askPlainConfirmation(QWidget* parent, DeskClient& client, QString title, QString body,
                                       QString confirmLabel);

}  // namespace corvane::ui
