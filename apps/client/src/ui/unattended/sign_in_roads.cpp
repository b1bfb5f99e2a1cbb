#include "ui/unattended/sign_in_roads.h"

#include <QTimer>

#include "desk/desk_client.h"
#include "ui/elements/dialog_guards.h"
#include "ui/host/dialog_wait.h"
#include "ui/unattended/sign_in_code_dialog.h"
#include "ui/unattended/sign_in_password_dialog.h"

namespace corvane::ui {

SignInRoads::SignInRoads(ClientOnScreen client, std::function<bool()> switchedByItself, QWidget* window,
                         RunAction run, QObject* parent)
    : QObject(parent),
      client_(std::move(client)),
      switchedByItself_(std::move(switchedByItself)),
      window_(window),
      hadWindow_(window != nullptr),
      run_(std::move(run)) {}

SignInRoads::~SignInRoads() {
    delete password_.dialog.data();
    delete code_.dialog.data();
}

bool SignInRoads::asks(const DeskClient& client, Question question) {
    return question == Question::Password ? client.passwordRequested() : client.codeRequested();
}

void SignInRoads::changed() {
    DeskClient& onScreen = client_();
    for (const Question question : {Question::Password, Question::Code}) {
        Prompt& prompt = promptFor(question);
        if (prompt.dialog && (prompt.asker != &onScreen || !asks(onScreen, question))) {
            QPointer<QDialog> closing = prompt.dialog;
            prompt.dialog = nullptr;
            closing->reject();
        }
        if (asks(onScreen, question) && !prompt.shown) {
            prompt.shown = true;
            QTimer::singleShot(0, this, [this, question] {
                run_([self = QPointer<SignInRoads>(this), question] { return promptOf(self, question); });
            });
        }
    }
}

QCoro::Task<> SignInRoads::promptOf(QPointer<SignInRoads> roads, Question question) {
    if (roads) {
        co_await roads->prompt(question);
    }
}

QCoro::Task<> SignInRoads::prompt(Question question) {
    QPointer<SignInRoads> self(this);
    const bool password = question == Question::Password;
    Prompt& prompt = promptFor(question);
    DeskClient& asker = client_();
    if (!mounted() || !asks(asker, question)) {
        prompt.shown = false;
        co_return;
    }
    const bool takeFocus = !switchedByItself_();
    QPointer<QDialog> dialog;
    if (password) {
        dialog = new SignInPasswordDialog(window_, asker.peerName(), takeFocus, asker.passwordDeadline());
    } else {
        dialog = new SignInCodeDialog(window_, asker.peerName(), takeFocus, asker.codeDeadline());
    }
    prompt.dialog = dialog;
    prompt.asker = &asker;
    // Named first: a closure with class-type captures must not be made inside a co_await.
    std::function<QCoro::Task<>()> ask = [dialog] { return waitForDialog(dialog); };
    co_await asker.pauseRemoteInputWhile(ask, knownSessionId(asker));
    if (!self) {
        co_return;
    }
    // changed() lets go of a prompt it closes for another tab. The wait ends only after the event
    // that closed it, when the window may be back on the asker's tab: the person still answered
    // nothing.
    const bool letGo = prompt.dialog != dialog;
    bool signIn = false;
    QString typed;
    if (dialog) {
        signIn = dialog->result() == QDialog::Accepted;
        typed = password ? static_cast<SignInPasswordDialog*>(dialog.data())->takePassword()
                         : static_cast<SignInCodeDialog*>(dialog.data())->takeCode();
        dialog->deleteLater();
    }
    const QPointer<DeskClient> answered = prompt.asker;
    prompt = Prompt{};
    if (!mounted()) {
        co_return;
    }
    if (letGo || answered == nullptr || answered != &client_() || !asks(*answered, question)) {
        // Closed for another tab: the client now on screen may be waiting too.
        changed();
        co_return;
    }
    run_([answered, signIn, password, typed]() -> QCoro::Task<> {
        if (!answered) {
            co_return;
        }
        if (!signIn) {
            co_await answered->end(QStringLiteral("authentication_cancelled"));
        } else if (password) {
            answered->submitPassword(typed);
        } else {
            answered->submitCode(typed);
        }
    });
}

}  // namespace corvane::ui
