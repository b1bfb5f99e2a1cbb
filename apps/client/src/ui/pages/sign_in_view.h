#pragma once
// The window's body while the hub asks for a sign-in: the e-mail step, the e-mailed code step and
// the two-step step. Which step shows, the code length and the resend wait belong to the client;
// the view owns what is typed, the focus, its busy flags and its error lines.
#include <QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class TextField;

class SignInView : public QWidget {
    Q_OBJECT
public:
    SignInView(DeskClient& client, std::function<void()> onChangeServer, QWidget* parent = nullptr);
    // Shows the step the client stands at, with the view's flags and lines.
    void render();
    // Begins afresh each time the view takes the window's place: the e-mail field holds the
    // address the client last signed in with, the code fields and every error line are empty.
    void start();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* emailStep();
    QWidget* codeStep();
    QWidget* twoStepStep();
    QLabel* heading(QWidget* parent, const QString& title, const QString& key);
    void sendCode();
    QCoro::Task<> sendCodeTask(QString email);
    void verify();
    QCoro::Task<> verifyTask(QString code);
    void resend();
    QCoro::Task<> resendTask();
    void differentEmail();
    void verifyApp();
    QCoro::Task<> verifyAppTask(QString code);
    void syncTicker();
    void focusLater(QWidget* field);

    DeskClient& client_;
    std::function<void()> onChangeServer_;
    bool sending_ = false;
    bool verifying_ = false;
    QTimer* ticker_ = nullptr;
    QWidget* steps_[3] = {};
    QLabel* explanations_[3] = {};
    QLabel* notices_[3] = {};
    TextField* email_;
    TextField* code_;
    TextField* twoStep_;
    QLabel* codeLabel_;
    QLabel* codeNote_;
    QLabel* serverName_;
    QPushButton* send_;
    QPushButton* skip_;
    QPushButton* changeServer_;
    QPushButton* verify_;
    QPushButton* resend_;
    QPushButton* differentEmail_;
    QPushButton* twoStepVerify_;
    QPushButton* twoStepRestart_;
    int shownStep_ = -1;
};

}  // namespace corvane::ui
