#pragma once
// The desk client's account state: what the service said about accounts, the stored account of
// one endpoint, and where the sign-in and deletion dialogs stand. Account facts count only while
// their endpoint key is the current one, so switching endpoints switches accounts.
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

#include "account/account_model.h"

namespace corvane {

struct AccountState {
    AccountsMode serviceAccountsMode = AccountsMode::Unknown;
    std::optional<QString> accountsModeEndpoint;
    int codeLength = 6;
    int codeLifetimeSeconds = 600;

    QString accountToken;
    std::optional<AccountInfo> accountInfo;
    std::optional<QString> accountEndpoint;  // the key the token, info and devices belong to
    QList<AccountDevice> accountDeviceList;
    QString accountError;  // why the devices could not be listed
    std::optional<bool> twoStepEnabled;

    bool signInRequired = false;  // demanded by the service, a sign-out or a deletion
    bool signInSkipped = false;
    QString signInMessage;
    bool resumeAfterSignIn = false;  // connect again once sign-in no longer blocks
    bool signingOut = false;

    QString signInEmail;
    std::optional<QString> signInChallengeId;
    std::optional<std::chrono::milliseconds> signInResendAt;  // on the client's monotonic clock
    bool codeSent = false;
    bool twoStepPending = false;
    std::optional<QString> twoStepChallengeId;
    std::optional<QString> deletionChallengeId;
    std::optional<std::chrono::milliseconds> deletionResendAt;
};

}  // namespace corvane
