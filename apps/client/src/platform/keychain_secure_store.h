#pragma once
#include "platform/secure_store.h"

namespace corvane::platform {

// Secrets in the desktop's Secret Service (gnome-keyring, KWallet) through QtKeychain.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Corvane"));
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QString service_;
};

}  // namespace corvane::platform
