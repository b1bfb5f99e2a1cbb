#include "ui/unattended/sign_in_roads.h"

#include <QTimer>

#include "desk/desk_client.h"
#include "ui/elements/dialog_guards.h"
#include "ui/host/dialog_wait.h"
#include "ui/unattended/sign_in_code_dialog.h"
#include "ui/unattended/sign_in_password_dialog.h"

namespace corvane::ui {

SignInRoads::SignInRoads(DeskClient& client, QWidget* window, RunAction run, QObject* parent)
    : QObject(parent),
      client_(client),
      window_(window),
      hadWindow_(window != nullptr),
      run_(std::move(run)) {}

SignInRoads::~SignInRoads() {
    delete passwordDialog_.data();
    delete codeDialog_.data();
}

bool SignInRoads::asked(Question question) const {
    return question == Question::Password ? client_.passwordRequested() : client_.codeRequested();
}

void SignInRoads::changed() {
    for (const Question question : {Question::Password, Question::Code}) {
        QPointer<QDialog>& dialog = question == Question::Password ? passwordDialog_ : codeDialog_;
        bool& shown = question == Question::Password ? passwordShown_ : codeShown_;
        if (dialog && !asked(question)) {
            QPointer<QDialog> closing = dialog;
            dialog = nullptr;
            closing->reject();
        }
        if (asked(question) && !shown) {
            shown = true;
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
    bool& shown = password ? passwordShown_ : codeShown_;
    if (!mounted() || !asked(question)) {
        shown = false;
        co_return;
    }
    QPointer<QDialog> dialog;
    const std::optional<QDateTime> deadline = deadlineOf ? deadlineOf(password) : std::nullopt;
    if (password) {
        dialog = new SignInPasswordDialog(window_, client_.peerName(), true, deadline);
        passwordDialog_ = dialog;
    } else {
        dialog = new SignInCodeDialog(window_, client_.peerName(), true, deadline);
        codeDialog_ = dialog;
    }
    // Named first: a closure with class-type captures must not be made inside a co_await.
    std::function<QCoro::Task<>()> ask = [dialog] { return waitForDialog(dialog); };
    co_await client_.pauseRemoteInputWhile(ask, knownSessionId(client_));
    if (!self) {
        co_return;
    }
    bool signIn = false;
    QString typed;
    if (dialog) {
        signIn = dialog->result() == QDialog::Accepted;
        typed = password ? static_cast<SignInPasswordDialog*>(dialog.data())->takePassword()
                         : static_cast<SignInCodeDialog*>(dialog.data())->takeCode();
        dialog->deleteLater();
    }
    (password ? passwordDialog_ : codeDialog_) = nullptr;
    shown = false;
    if (!mounted() || !asked(question)) {
        co_return;
    }
    QPointer<DeskClient> client(&client_);
    run_([client, signIn, password, typed]() -> QCoro::Task<> {
        if (!client) {
            co_return;
        }
        if (!signIn) {
            co_await client->end(QStringLiteral("authentication_cancelled"));
        } else if (password) {
            client->submitPassword(typed);
        } else {
            client->submitCode(typed);
        }
    });
}

}  // namespace corvane::ui
