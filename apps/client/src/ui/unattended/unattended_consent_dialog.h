#pragma once
// The unattended-access warning that must be acknowledged: the confirm button is enabled only while
// "I understand" is ticked. "Enable" when turning access on, "I agree" when reviewing the warning.
#include <QCoroTask>
#include <QDialog>

namespace corvane {
class DeskClient;
}

class QPushButton;

namespace corvane::ui {

class UnattendedConsentDialog : public QDialog {
public:
    // pauseNote: remote keyboard and mouse are held while it is open, so it says so.
    UnattendedConsentDialog(QWidget* parent, const QString& confirmLabel, bool pauseNote);
};

// Asks inside the pause of remote input for the client's current session (every session without
// one); true only when confirmed.
QCoro::Task<bool> confirmUnattendedConsent(QWidget* parent, DeskClient& client,
                                           QString confirmLabel = QStringLiteral("Enable"));

}  // namespace corvane::ui
