#pragma once
// The system's consent to remote interaction, for a helper that needs one before it may inject
// (a desktop portal). The restore token the system hands out is kept in the secure store, so the
// consent dialog is shown only the first time; a failure of the store never fails the consent.
#include <QString>
#include <functional>
#include <optional>

#include <QCoroTask>

namespace corvane {

namespace platform {
class SecureStore;
}
class NativeInput;

class PortalConsent {
public:
    static constexpr const char* kTokenKey = "corvane.wayland.portal-restore-token.v1";

    // changed: prompt() changed.
    PortalConsent(NativeInput& native, platform::SecureStore& secrets, std::function<void()> changed)
        : native_(native), secrets_(secrets), changed_(std::move(changed)) {}

    // Asks for the consent unless the helper needs none or has it; a refusal fails with the
    // helper's HelperError.
    QCoro::Task<> ensure();
    // The host's banner line while the system's dialog is up, if one is.
    const std::optional<QString>& prompt() const { return prompt_; }

private:
    void setPrompt(std::optional<QString> prompt);

    NativeInput& native_;
    platform::SecureStore& secrets_;
    std::function<void()> changed_;
    std::optional<QString> prompt_;
};

}  // namespace corvane
