#pragma once
// Desks signing in against the test service, which keeps the codes it would e-mail in its outbox.
#include "support/desk_fixture.h"
#include "support/mailed_code.h"

namespace corvane::testing {

class AccountFixture : public DeskFixture {
protected:
    // A new code may be asked for after one second, so a test can sign in more than once.
    void SetUp() override {
        service::ServiceConfig config;
        config.limits.resendWaitMs = 1000;
        startService(config);
    }

    // The newest code the service e-mailed to the address for the purpose.
    QString mailedCode(const QString& email, const std::string& purpose = "sign_in") {
        const QString code = testing::mailedCode(*service_, email, purpose);
        if (code.isEmpty()) {
            ADD_FAILURE() << "no " << purpose << " code was sent to " << email.toStdString();
        }
        return code;
    }

    int mailedCount(const QString& email) {
        return static_cast<int>(service_->outbox(email.toStdString()).size());
    }

    // Signs in with the e-mailed code, as the sign-in view does.
    void signIn(DeskClient& desk, const QString& email) {
        runTask(desk.startSignIn(email));
        runTask(desk.verifySignIn(mailedCode(email)));
        ASSERT_TRUE(desk.signedIn());
    }

    // The ApiError the task ends with.
    template <typename T>
    static ApiError refusal(QCoro::Task<T>&& task) {
        try {
            runTask(std::move(task));
        } catch (const ApiError& error) {
            return error;
        }
        ADD_FAILURE() << "the task ended without an ApiError";
        return ApiError(0, std::nullopt, QString());
    }

    QString accountKey() const { return QStringLiteral("account:") + endpoint_; }
    QString identityKey() const { return QStringLiteral("identity:") + endpoint_; }
};

}  // namespace corvane::testing
