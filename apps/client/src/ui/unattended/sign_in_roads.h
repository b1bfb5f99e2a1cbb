#pragma once
// The controller's side of an unattended sign-in: when the host asks for its password or for the
// authenticator code, a prompt opens after the current event, once per question, and closes when
// the question goes (then it answers nothing). "Sign in" sends what was typed; "Cancel" ends the
// session as a cancelled sign-in.
#include <QCoroTask>
#include <QDateTime>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/run_action.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class SignInRoads : public QObject {
public:
    SignInRoads(DeskClient& client, QWidget* window, RunAction run, QObject* parent = nullptr);
    ~SignInRoads() override;

    // Called on every change of the shell.
    void changed();

    // Until when the host waits for the password (true) or the code (false); the prompts count down
    // to it. Without it, or without a deadline, they show no countdown.
    std::function<std::optional<QDateTime>(bool password)> deadlineOf;

    QDialog* passwordDialog() const { return passwordDialog_; }
    QDialog* codeDialog() const { return codeDialog_; }

private:
    enum class Question { Password, Code };
    static QCoro::Task<> promptOf(QPointer<SignInRoads> roads, Question question);
    QCoro::Task<> prompt(Question question);
    bool asked(Question question) const;
    bool mounted() const { return !window_.isNull() || !hadWindow_; }

    DeskClient& client_;
    QPointer<QWidget> window_;
    bool hadWindow_;
    RunAction run_;
    bool passwordShown_ = false;
    QPointer<QDialog> passwordDialog_;
    bool codeShown_ = false;
    QPointer<QDialog> codeDialog_;
};

}  // namespace corvane::ui
