#pragma once
// The dialog that opens a session with another desk in a new tab: a desk ID and the unattended
// switch; an ID that is refused (its form, this desk's own, a desk already open, a remembered
// wait) stays in the dialog with the reason under the field.
#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace corvane::ui {

class TextField;

class NewSessionDialog : public QDialog {
    Q_OBJECT
public:
    // Why the typed desk may not be asked for in that mode, or none.
    using Refusal = std::function<std::optional<QString>(const QString& deskId, bool unattended)>;
    NewSessionDialog(Refusal refusal, QWidget* parent = nullptr);

    QString deskId() const;
    bool unattended() const;
    void submit();

private:
    Refusal refusal_;
    TextField* deskId_;
    QCheckBox* unattended_;
};

}  // namespace corvane::ui
