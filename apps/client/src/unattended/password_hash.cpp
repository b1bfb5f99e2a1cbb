#include "unattended/password_hash.h"

#include <argon2.h>

#include <qcoro/qcorofuture.h>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

#include "core/errors.h"
#include "unattended/encoding.h"

namespace corvane::unattended {

namespace {

int codePoints(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        }
        ++count;
    }
    return count;
}

}  // namespace

bool validPassword(const QString& password) {
    return codePoints(password) >= 10 && password.size() <= kMaxPasswordUnits;
}

QByteArray argon2idDigestNow(const QString& password, const QByteArray& salt, const Argon2Params& params) {
    QByteArray bytes = password.toUtf8();
    QByteArray out(32, '\0');
    const int status = argon2id_hash_raw(
        static_cast<uint32_t>(params.t), static_cast<uint32_t>(params.m), static_cast<uint32_t>(params.p),
        bytes.constData(), static_cast<size_t>(bytes.size()), salt.constData(),
        static_cast<size_t>(salt.size()), out.data(), static_cast<size_t>(out.size()));
    bytes.fill('\0');
    if (status != ARGON2_OK) {
        throw std::runtime_error(std::string("Argon2id failed: ") + argon2_error_message(status));
    }
    return out;
}

QCoro::Task<QByteArray> argon2idDigest(QString password, QByteArray salt, Argon2Params params) {
    auto future =
        QtConcurrent::run([password, salt, params] { return argon2idDigestNow(password, salt, params); });
    co_return co_await future;
}

QCoro::Task<std::shared_ptr<const PasswordHash>> PasswordHash::create(QString password) {
    if (!validPassword(password)) {
        throw std::invalid_argument("Use at least 10 characters for the password");
    }
    auto record = std::make_shared<PasswordHash>();
    record->salt = randomBytes(16);
    record->hash = co_await argon2idDigest(password, record->salt, record->params);
    record->id = base64UrlNoPad(randomBytes(12));
    co_return record;
}

QCoro::Task<bool> PasswordHash::verify(QString password) const {
    if (password.isEmpty() || password.size() > kMaxPasswordUnits) {
        co_return false;
    }
    const QByteArray stored = hash;
    const QByteArray computed = co_await argon2idDigest(password, salt, params);
    co_return constantTimeEqual(computed, stored);
}

nlohmann::ordered_json PasswordHash::toJson() const {
    nlohmann::ordered_json json;
    json["alg"] = "argon2id";
    json["v"] = 19;
    json["m"] = params.m;
    json["t"] = params.t;
    json["p"] = params.p;
    json["salt"] = base64UrlNoPad(salt).toStdString();
    json["hash"] = base64UrlNoPad(hash).toStdString();
    json["id"] = id.toStdString();
    return json;
}

PasswordHash PasswordHash::fromJson(const nlohmann::ordered_json& json) {
    const auto unsupported = [] { return FormatError(QStringLiteral("Unsupported password hash")); };
    if (!json.is_object()) {
        throw unsupported();
    }
    const auto integer = [&](const char* key) -> std::int64_t {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_number_integer()) {
            throw FormatError(QStringLiteral("The password hash's parameters are not integers"));
        }
        return it->get<std::int64_t>();
    };
    const std::int64_t m = integer("m");
    const std::int64_t t = integer("t");
    const std::int64_t p = integer("p");
    const auto member = [&](const char* key) { return json.value(key, nlohmann::ordered_json()); };
    const std::optional<QByteArray> salt = decodeBase64Url(member("salt"));
    const std::optional<QByteArray> hash = decodeBase64Url(member("hash"), 32);
    const nlohmann::ordered_json id = member("id");
    const bool ok = member("alg") == "argon2id" && member("v").is_number_integer() && member("v") == 19 &&
                    m >= 8 * p && m <= kMaxArgon2Memory && t >= 1 && t <= kMaxArgon2Passes && p >= 1 &&
                    p <= kMaxArgon2Lanes && salt && salt->size() >= 16 && hash && id.is_string();
    if (!ok) {
        throw unsupported();
    }
    PasswordHash record;
    record.params = {static_cast<int>(m), static_cast<int>(t), static_cast<int>(p)};
    record.salt = *salt;
    record.hash = *hash;
    record.id = QString::fromStdString(id.get<std::string>());
    return record;
}

}  // namespace corvane::unattended
