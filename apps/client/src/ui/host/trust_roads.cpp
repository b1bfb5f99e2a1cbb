#include "ui/host/trust_roads.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "desk/desk_client.h"
#include "ui/elements/dialog_guards.h"
#include "ui/elements/fingerprint_text.h"
#include "ui/host/capability_dialog.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/dialog_wait.h"
#include "ui/host/enroll_request_dialog.h"
#include "unattended/controller_sign_in.h"
#include "unattended/unattended_access.h"

namespace corvane::ui {

QWidget* fingerprintHeader(const QString& fingerprint) {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    auto* lead =
        new QLabel(QStringLiteral("Check that the controller shows exactly this fingerprint:"), header);
    lead->setWordWrap(true);
    column->addWidget(lead);
    auto* print = new FingerprintText(fingerprint, QStringLiteral("enroll-fingerprint"), header);
    column->addWidget(print);
    auto* then = new QLabel(QStringLiteral("It may then open this desk without approval and:"), header);
    then->setWordWrap(true);
    column->addWidget(then);
    return header;
}

TrustRoads::TrustRoads(DeskClient& client, QWidget* window, RunAction run, QObject* parent)
    : QObject(parent),
      client_(client),
      window_(window),
      hadWindow_(window != nullptr),
      run_(std::move(run)) {}

TrustRoads::~TrustRoads() {
    delete enrollDialog_.data();
    delete requestDialog_.data();
}

std::optional<QString> TrustRoads::candidateKey() const {
    const EnrollCandidate* candidate = client_.enrollCandidate();
    if (candidate == nullptr) {
        return std::nullopt;
    }
    return candidate->deviceId + QLatin1Char('/') + candidate->publicKey;
}

std::optional<QString> TrustRoads::requestKey() const {
    const unattended::EnrollRequest* request = client_.enrollRequest();
    if (request == nullptr) {
        return std::nullopt;
    }
    return request->sessionId + QLatin1Char('/') + request->nonce;
}

void TrustRoads::changed() {
    if (requestDialog_ && requestKey() != requestFor_) {
        QPointer<QDialog> dialog = requestDialog_;
        requestDialog_ = nullptr;
        dialog->reject();
    }
    if (enrollDialog_ && candidateKey() != enrollFor_) {
        QPointer<QDialog> dialog = enrollDialog_;
        enrollDialog_ = nullptr;
        dialog->reject();
    }
    if (candidateKey() && !enrollShown_) {
        enrollShown_ = true;
        QTimer::singleShot(
            0, this, [this] { run_([self = QPointer<TrustRoads>(this)] { return enrollPromptOf(self); }); });
    }
    if (requestKey() && !requestShown_) {
        requestShown_ = true;
        QTimer::singleShot(
            0, this, [this] { run_([self = QPointer<TrustRoads>(this)] { return requestPromptOf(self); }); });
    }
}

QCoro::Task<> TrustRoads::enrollPromptOf(QPointer<TrustRoads> roads) {
    if (roads) {
        co_await roads->enrollPrompt();
    }
}

QCoro::Task<> TrustRoads::enrollPrompt() {
    QPointer<TrustRoads> self(this);
    const EnrollCandidate* candidate = client_.enrollCandidate();
    if (!mounted() || candidate == nullptr) {
        enrollShown_ = false;
        co_return;
    }
    enrollFor_ = candidateKey();
    const std::optional<QString> session = knownSessionId(client_);
    std::optional<QString> note;
    if (client_.remoteControlLive()) {
        note = pausedInputText();
    }
    QPointer<QDialog> dialog = new CapabilityDialog(
        window_, QStringLiteral("Trust %1 for unattended access?").arg(candidate->name),
        {QStringLiteral("screen.view"), QStringLiteral("input.control"), QStringLiteral("chat")}, note,
        QStringLiteral("Trust device"), fingerprintHeader(candidate->fingerprint()));
    enrollDialog_ = dialog;
    // Named first: a closure with class-type captures must not be made inside a co_await.
    std::function<QCoro::Task<>()> ask = [dialog] { return waitForDialog(dialog); };
    co_await client_.pauseRemoteInputWhile(ask, session);
    if (!self) {
        co_return;
    }
    std::optional<QStringList> answer;
    if (dialog) {
        answer = static_cast<CapabilityDialog*>(dialog.data())->answer();
        dialog->deleteLater();
    }
    const std::optional<QString> askedFor = enrollFor_;
    enrollShown_ = false;
    enrollDialog_ = nullptr;
    enrollFor_.reset();
    if (!mounted()) {
        co_return;
    }
    if (askedFor && candidateKey() == askedFor) {
        if (!answer) {
            client_.cancelEnroll();
            co_return;
        }
        QPointer<DeskClient> client(&client_);
        const QStringList capabilities = *answer;
        run_([client, capabilities]() -> QCoro::Task<> {
            if (client) {
                co_await client->confirmEnroll(capabilities);
            }
        });
    } else if (answer) {
        client_.enrollOutlived();
    }
}

QCoro::Task<> TrustRoads::requestPromptOf(QPointer<TrustRoads> roads) {
    if (roads) {
        co_await roads->requestPrompt();
    }
}

QCoro::Task<> TrustRoads::requestPrompt() {
    QPointer<TrustRoads> self(this);
    const unattended::EnrollRequest* request = client_.enrollRequest();
    if (!mounted() || request == nullptr) {
        requestShown_ = false;
        co_return;
    }
    requestFor_ = requestKey();
    QPointer<QDialog> dialog = new EnrollRequestDialog(window_, request->hostName, request->fingerprint);
    requestDialog_ = dialog;
    co_await waitForDialog(dialog);
    if (!self) {
        co_return;
    }
    const bool trust = dialog && dialog->result() == QDialog::Accepted;
    if (dialog) {
        dialog->deleteLater();
    }
    const std::optional<QString> askedFor = requestFor_;
    requestShown_ = false;
    requestDialog_ = nullptr;
    requestFor_.reset();
    if (!mounted() || !askedFor || requestKey() != askedFor) {
        co_return;
    }
    QPointer<DeskClient> client(&client_);
    run_([client, trust]() -> QCoro::Task<> {
        if (client) {
            co_await client->answerEnroll(trust);
        }
    });
}

}  // namespace corvane::ui
