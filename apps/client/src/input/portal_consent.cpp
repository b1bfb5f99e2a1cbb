#include "input/portal_consent.h"

#include "input/native_input.h"
#include "platform/secure_store.h"

namespace corvane {

QCoro::Task<> PortalConsent::ensure() {
    if (!native_.portalConsent() || native_.consented()) {
        co_return;
    }
    const QString key = QString::fromLatin1(kTokenKey);
    std::optional<QString> stored;
    try {
        stored = co_await secrets_.read(key);
    } catch (const std::exception&) {
        // an unreadable store counts as no token
    }
    if (!stored) {
        setPrompt(QStringLiteral(
            "In the system dialog choose your screen and switch on “Allow Remote Interaction”"));
    }
    std::optional<QString> token;
    std::exception_ptr failure;
    try {
        token = co_await native_.consent(stored);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        setPrompt(std::nullopt);
        std::rethrow_exception(failure);
    }
    if (token && token != stored) {
        try {
            co_await secrets_.write(key, *token);
        } catch (const std::exception&) {
            // the consent stands; the dialog shows again next time
        }
    }
    setPrompt(std::nullopt);
}

void PortalConsent::setPrompt(std::optional<QString> prompt) {
    if (prompt == prompt_) {
        return;
    }
    prompt_ = std::move(prompt);
    changed_();
}

}  // namespace corvane
