#pragma once
// The controller's question when the host wants to trust this device: the fingerprint to compare,
// "Decline" or "Trust".
#include <QDialog>

namespace corvane::ui {

class EnrollRequestDialog : public QDialog {
public:
    EnrollRequestDialog(QWidget* parent, const QString& hostName, const QString& fingerprint);
};

}  // namespace corvane::ui
