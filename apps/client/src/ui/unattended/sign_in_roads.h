#pragma once
// The controller's side of an unattended sign-in: when the host asks the client on screen for its
// password or for the authenticator code, a prompt opens after the current event, once per
// question, and closes when that client no longer asks or another tab comes on screen (then it
// answers nothing, and the client now on screen is asked if it waits too). "Sign in" sends what was
// typed to the client the prompt was opened for; "Cancel" ends its session as a cancelled sign-in.
#include <QCoroTask>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/client_on_screen.h"
#include "ui/run_action.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class SignInRoads : public QObject {
public:
    // switchedByItself: the window showed the tab by itself, so a prompt leaves the keyboard alone.
    SignInRoads(ClientOnScreen client, std::function<bool()> switchedByItself, QWidget* window, RunAction run,
                QObject* parent = nullptr);
    ~SignInRoads() override;

    // Called on every change of the shell.
    void changed();

    QDialog* passwordDialog() const { return password_.dialog; }
    QDialog* codeDialog() const { return code_.dialog; }

private:
    enum class Question { Password, Code };
    // One prompt kind: running, its open dialog and the client it asks for.
    struct Prompt {
        bool shown = false;
        QPointer<QDialog> dialog;
        QPointer<DeskClient> asker;
    };
    static QCoro::Task<> promptOf(QPointer<SignInRoads> roads, Question question);
    QCoro::Task<> prompt(Question question);
    Prompt& promptFor(Question question) { return question == Question::Password ? password_ : code_; }
    static bool asks(const DeskClient& client, Question question);
    bool mounted() const { return !window_.isNull() || !hadWindow_; }

    ClientOnScreen client_;
    std::function<bool()> switchedByItself_;
    QPointer<QWidget> window_;
    bool hadWindow_;
    RunAction run_;
    Prompt password_;
    Prompt code_;
};

}  // namespace corvane::ui
