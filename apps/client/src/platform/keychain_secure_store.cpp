#include "platform/keychain_secure_store.h"

#include <qt6keychain/keychain.h>
#include <QCoroSignal>

namespace corvane::platform {

namespace {

// Every job refuses QtKeychain's plain-text fallback: without a working Secret Service the
// operation fails instead of writing secrets to a file.
template <typename Job>
void prepare(Job& job, const QString& key) {
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
}

// Some failures finish the job inside start(); the flag catches those before awaiting the signal.
QCoro::Task<> run(QKeychain::Job& job) {
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.start();
    if (!finished) {
        co_await qCoro(&job, &QKeychain::Job::finished);
    }
}

QString describe(const QKeychain::Job& job) {
    return QStringLiteral("The secure store is unavailable: %1").arg(job.errorString());
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : service_(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    QKeychain::ReadPasswordJob job(service_);
    prepare(job, key);
    co_await run(job);
    if (job.error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job.error() != QKeychain::NoError) {
        throw SecureStoreError(describe(job));
    }
    co_return job.textData();
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    QKeychain::WritePasswordJob job(service_);
    prepare(job, key);
    job.setTextData(value);
    co_await run(job);
    if (job.error() != QKeychain::NoError) {
        throw SecureStoreError(describe(job));
    }
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    QKeychain::DeletePasswordJob job(service_);
    prepare(job, key);
    co_await run(job);
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
        throw SecureStoreError(describe(job));
    }
}

}  // namespace corvane::platform
