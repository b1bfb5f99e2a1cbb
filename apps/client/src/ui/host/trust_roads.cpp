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

TrustRoads::TrustRoads(ClientOnScreen client, QWidget* window, RunAction run, QObject* parent)
    : QObject(parent),
      client_(std::move(client)),
      window_(window),
      hadWindow_(window != nullptr),
      run_(std::move(run)) {}

TrustRoads::~TrustRoads() {
    delete enrollDialog_.data();
    delete requestDialog_.data();
}

std::optional<QString> TrustRoads::candidateKey(const DeskClient& client) {
    const EnrollCandidate* candidate = client.enrollCandidate();
    if (candidate == nullptr) {
        return std::nullopt;
    }
    return candidate->deviceId + QLatin1Char('/') + candidate->publicKey;
}

std::optional<QString> TrustRoads::requestKey(const DeskClient& client) {
    const unattended::EnrollRequest* request = client.enrollRequest();
    if (request == nullptr) {
        return std::nullopt;
    }
    return request->sessionId + QLatin1Char('/') + request->nonce;
}

void TrustRoads::changed() {
    DeskClient& onScreen = client_();
    if (requestDialog_ && (requestAsker_ != &onScreen || requestKey(onScreen) != requestFor_)) {
        QPointer<QDialog> dialog = requestDialog_;
        requestDialog_ = nullptr;
        dialog->reject();
    }
    if (enrollDialog_ && (enrollAsker_ != &onScreen || candidateKey(onScreen) != enrollFor_)) {
        QPointer<QDialog> dialog = enrollDialog_;
        enrollDialog_ = nullptr;
        dialog->reject();
    }
    if (candidateKey(onScreen) && !enrollShown_) {
        enrollShown_ = true;
        QTimer::singleShot(
            0, this, [this] { run_([self = QPointer<TrustRoads>(this)] { return enrollPromptOf(self); }); });
    }
    if (requestKey(onScreen) && !requestShown_) {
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
    DeskClient& host = client_();
    const EnrollCandidate* candidate = host.enrollCandidate();
    if (!mounted() || candidate == nullptr) {
        enrollShown_ = false;
        co_return;
    }
    enrollFor_ = candidateKey(host);
    enrollAsker_ = &host;
    const std::optional<QString> session = knownSessionId(host);
    std::optional<QString> note;
    if (host.remoteControlLive()) {
        note = pausedInputText();
    }
    QPointer<QDialog> dialog = new CapabilityDialog(
        window_, QStringLiteral("Trust %1 for unattended access?").arg(candidate->name),
        {QStringLiteral("screen.view"), QStringLiteral("input.control"), QStringLiteral("chat")}, note,
        QStringLiteral("Trust device"), fingerprintHeader(candidate->fingerprint()));
    enrollDialog_ = dialog;
    // Named first: a closure with class-type captures must not be made inside a co_await.
    std::function<QCoro::Task<>()> ask = [dialog] { return waitForDialog(dialog); };
    co_await host.pauseRemoteInputWhile(ask, session);
    if (!self) {
        co_return;
    }
    std::optional<QStringList> answer;
    if (dialog) {
        answer = static_cast<CapabilityDialog*>(dialog.data())->answer();
        dialog->deleteLater();
    }
    const std::optional<QString> askedFor = enrollFor_;
    const QPointer<DeskClient> asker = enrollAsker_;
    enrollShown_ = false;
    enrollDialog_ = nullptr;
    enrollFor_.reset();
    enrollAsker_ = nullptr;
    if (!mounted() || asker == nullptr) {
        co_return;
    }
    if (asker != &client_()) {
        // Closed for another tab: the client now on screen may be waiting too.
        changed();
        co_return;
    }
    if (askedFor && candidateKey(*asker) == askedFor) {
        if (!answer) {
            asker->cancelEnroll();
            co_return;
        }
        const QStringList capabilities = *answer;
        run_([asker, capabilities]() -> QCoro::Task<> {
            if (asker) {
                co_await asker->confirmEnroll(capabilities);
            }
        });
    } else if (answer) {
        asker->enrollOutlived();
    }
}

QCoro::Task<> TrustRoads::requestPromptOf(QPointer<TrustRoads> roads) {
    if (roads) {
        co_await roads->requestPrompt();
    }
}

QCoro::Task<> TrustRoads::requestPrompt() {
    QPointer<TrustRoads> self(this);
    DeskClient& controller = client_();
    const unattended::EnrollRequest* request = controller.enrollRequest();
    if (!mounted() || request == nullptr) {
        requestShown_ = false;
        co_return;
    }
    requestFor_ = requestKey(controller);
    requestAsker_ = &controller;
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
    const QPointer<DeskClient> asker = requestAsker_;
    requestShown_ = false;
    requestDialog_ = nullptr;
    requestFor_.reset();
    requestAsker_ = nullptr;
    if (!mounted() || asker == nullptr) {
        co_return;
    }
    if (asker != &client_()) {
        changed();
        co_return;
    }
    if (!askedFor || requestKey(*asker) != askedFor) {
        co_return;
    }
    run_([asker, trust]() -> QCoro::Task<> {
        if (asker) {
            co_await asker->answerEnroll(trust);
        }
    });
}

}  // namespace corvane::ui
