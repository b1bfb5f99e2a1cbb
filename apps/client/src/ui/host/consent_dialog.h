#pragma once
// The host's answer to an attended request: who asks, how long the request has left, and one tick
// box per capability to grant. Accepting leads on to the screen picker.
#include <QDialog>
#include <QList>
#include <QTimer>
#include <optional>

#include <nlohmann/json.hpp>

#include "session/capabilities.h"
#include "ui/host/consent_options.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// What the dialog reads of the hub and of the request.
ConsentFacts consentFacts(const DeskClient& hub, const nlohmann::ordered_json& session);

class ConsentDialog : public QDialog {
    Q_OBJECT
public:
    // session: a copy of the request's session object, taken when the dialog opens.
    ConsentDialog(DeskClient& hub, nlohmann::ordered_json session, QWidget* parent = nullptr);

    // The choice when the person accepted; none when they rejected, pressed Escape or the dialog was
    // closed from outside.
    std::optional<ConsentChoice> answer() const { return answer_; }
    const ConsentChoice& choice() const { return choice_; }

    void accept() override;
    void reject() override;

private:
    void rebuild();
    void showCountdown();

    DeskClient& hub_;
    nlohmann::ordered_json session_;
    ConsentChoice choice_;
    std::optional<ConsentChoice> answer_;
    QLabel* countdown_;
    QList<QCheckBox*> boxes_;
    QList<QLabel*> explanations_;
    QVBoxLayout* optionsLayout_;
    QLabel* updateReason_;
    QPushButton* acceptButton_;
    QTimer ticker_;
};

}  // namespace corvane::ui
