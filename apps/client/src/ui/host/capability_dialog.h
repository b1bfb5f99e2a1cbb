#pragma once
// Chooses what a trusted device (or a password) may do in unattended sessions: one box per
// capability, "View the screen" always ticked; "Cancel" answers nothing, the confirm button the
// chosen ids in their fixed order.
#include <QDialog>
#include <QSet>
#include <QStringList>
#include <optional>

namespace corvane::ui {

// The capabilities offered, in their order: what an unattended session may hold (never the
// computer's sound).
const QStringList& unattendedCapabilityIds();
// The label of a capability's box, as written (never translated).
QString unattendedCapabilityLabel(const QString& id);
// The answer for a chosen set: the offered ids it holds, in order, always with "screen.view".
QStringList capabilityAnswer(const QSet<QString>& chosen);

class CapabilityDialog : public QDialog {
public:
    // `header` (may be null) stands above the boxes; `note` under them in the warning colour.
    CapabilityDialog(QWidget* parent, const QString& title, const QStringList& initial,
                     const std::optional<QString>& note, const QString& confirmLabel, QWidget* header);

    // The answer once confirmed; none after "Cancel" or a close.
    std::optional<QStringList> answer() const;

private:
    QSet<QString> chosen_;
};

}  // namespace corvane::ui
