// The credentials of unattended access: encoders, the authenticator code, the password hash and its
// stored bounds, trusted devices and the device identity.
#include <gtest/gtest.h>

#include <QDateTime>

#include "app_fixture.h"
#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "platform/memory_secure_store.h"
#include "unattended/device_identity.h"
#include "unattended/encoding.h"
#include "unattended/password_hash.h"
#include "unattended/totp.h"
#include "unattended/trusted_device.h"

using namespace corvane;
using namespace corvane::unattended;
using corvane::testing::runTask;
using J = nlohmann::ordered_json;

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

QDateTime atUnixTime(qint64 seconds) {
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

class Credentials : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureCoreApplication(); }
};

}  // namespace

TEST(Base64Url, DecodesOnlyStrictUrlSafeText) {
    struct Case {
        J value;
        std::optional<int> length;
        std::optional<QByteArray> expected;
    };
    const std::vector<Case> cases{
        {"QQ", std::nullopt, QByteArray("A")},
        {"QQ=", std::nullopt, QByteArray("A")},
        {"QQ==", std::nullopt, QByteArray("A")},
        {"QUI", std::nullopt, QByteArray("AB")},
        {"QUJD", std::nullopt, QByteArray("ABC")},
        {"-_8", std::nullopt, hex("fbff")},
        {"QQ===", std::nullopt, std::nullopt},   // three "="
        {"QUJD=", std::nullopt, std::nullopt},   // padding where none belongs
        {"QUJDR", std::nullopt, std::nullopt},   // cannot be padded to a multiple of four
        {"+/8", std::nullopt, std::nullopt},     // standard alphabet
        {"QU JD", std::nullopt, std::nullopt},   // blank
        {"QUJD\n", std::nullopt, std::nullopt},  // line break
        {"Q=Q", std::nullopt, std::nullopt},     // "=" inside
        {"", std::nullopt, std::nullopt},
        {"==", std::nullopt, std::nullopt},
        {42, std::nullopt, std::nullopt},
        {J(), std::nullopt, std::nullopt},
        {std::string(4096, 'A'), std::nullopt, QByteArray(3072, '\0')},
        {std::string(4097, 'A'), std::nullopt, std::nullopt},
        {std::string(43, 'A'), 32, QByteArray(32, '\0')},
        {std::string(42, 'A'), 32, std::nullopt},  // 31 bytes
        {std::string(44, 'A'), 32, std::nullopt},  // 33 bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeBase64Url(c.value, c.length), c.expected) << c.value.dump();
    }
    EXPECT_EQ(base64UrlNoPad(hex("fbff")), QStringLiteral("-_8"));
    EXPECT_EQ(base64UrlNoPad(QByteArray(32, '\xff')).size(), 43);
    EXPECT_EQ(newNonce().size(), 43);
    EXPECT_NE(newNonce(), newNonce());
}

TEST(Base32, EncodesAndDecodesLeniently) {
    const QByteArray twenty = QByteArray("12345678901234567890");
    EXPECT_EQ(base32Encode(twenty), QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"));
    EXPECT_EQ(base32Decode(base32Encode(twenty)), twenty);
    // RFC 4648 section 10.
    const std::vector<std::pair<QByteArray, QString>> rfc{{"f", "MY"},           {"fo", "MZXQ"},
                                                          {"foo", "MZXW6"},      {"foob", "MZXW6YQ"},
                                                          {"fooba", "MZXW6YTB"}, {"foobar", "MZXW6YTBOI"}};
    for (const auto& [bytes, text] : rfc) {
        EXPECT_EQ(base32Encode(bytes), text);
        EXPECT_EQ(base32Decode(text), bytes) << text.toStdString();
    }
    struct Case {
        J value;
        std::optional<QByteArray> expected;
    };
    const std::vector<Case> cases{
        {"mzxw 6ytb\toi", QByteArray("foobar")},
        {"MZXW6YQ=", QByteArray("foob")},
        {"=MZ=XW6Y=Q", QByteArray("foob")},
        {"MZXW1", std::nullopt},
        {"MZXW0", std::nullopt},
        {"MZXW8", std::nullopt},
        {"  = ", std::nullopt},
        {std::string(1024, 'A') + "  ", QByteArray(640, '\0')},
        {std::string(1025, 'A'), std::nullopt},
        {7, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base32Decode(c.value), c.expected) << c.value.dump();
    }
}

TEST(KeyFingerprint, IsEightGroupsOfTheDigest) {
    // SHA-256 of 32 zero bytes begins 66687aadf862bd776c8fc18b8e9f8e20.
    EXPECT_EQ(keyFingerprint(QByteArray(32, '\0')),
              QStringLiteral("6668-7AAD-F862-BD77-6C8F-C18B-8E9F-8E20"));
    EXPECT_EQ(keyFingerprint(randomBytes(32)).size(), 39);
}

TEST(ConstantTimeEqual, NeedsEqualLengthAndBytes) {
    EXPECT_TRUE(constantTimeEqual("abc", "abc"));
    EXPECT_FALSE(constantTimeEqual("abc", "abd"));
    EXPECT_FALSE(constantTimeEqual("abc", "abcd"));
    EXPECT_TRUE(constantTimeEqual("", ""));
}

TEST(Totp, ReproducesTheRfcVectors) {
    const QByteArray secret("12345678901234567890");
    // RFC 4226, appendix D: HOTP for counters 0 to 9.
    const char* hotp[] = {"755224", "287082", "359152", "969429", "338314",
                          "254676", "287922", "162583", "399871", "520489"};
    for (int counter = 0; counter < 10; ++counter) {
        EXPECT_EQ(Totp::code(secret, counter), QString::fromLatin1(hotp[counter])) << counter;
    }
    // RFC 6238, appendix B (SHA-1): the last six of the eight digits.
    const std::vector<std::pair<qint64, const char*>> totp{{59, "287082"},         {1111111109, "081804"},
                                                           {1111111111, "050471"}, {1234567890, "005924"},
                                                           {2000000000, "279037"}, {20000000000, "353130"}};
    for (const auto& [seconds, expected] : totp) {
        EXPECT_EQ(Totp::code(secret, Totp::stepAt(atUnixTime(seconds))), QString::fromLatin1(expected))
            << seconds;
    }
    EXPECT_EQ(Totp::stepAt(atUnixTime(59)), 1);
    EXPECT_EQ(Totp::stepAt(atUnixTime(60)), 2);
    EXPECT_EQ(Totp::newSecret().size(), 20);
}

TEST(Totp, MatchesOneStepEitherSideOnceAfterTheLastStep) {
    const QByteArray secret("12345678901234567890");
    const QDateTime now = atUnixTime(1111111111);
    const std::int64_t s = Totp::stepAt(now);
    const auto code = [&](std::int64_t step) { return J(Totp::code(secret, step).toStdString()); };
    struct Case {
        J value;
        std::optional<std::int64_t> after;
        std::optional<std::int64_t> expected;
    };
    const std::vector<Case> cases{
        {code(s - 1), std::nullopt, s - 1},
        {code(s), std::nullopt, s},
        {code(s + 1), std::nullopt, s + 1},
        {code(s - 2), std::nullopt, std::nullopt},
        {code(s + 2), std::nullopt, std::nullopt},
        {code(s), s, std::nullopt},  // the step already used
        {code(s + 1), s, s + 1},     // only the next step after the current one
        {code(s - 1), s - 1, std::nullopt},
        {"05047", std::nullopt, std::nullopt},
        {"0504710", std::nullopt, std::nullopt},
        {" 50471", std::nullopt, std::nullopt},
        {"+50471", std::nullopt, std::nullopt},
        {"05 0471", std::nullopt, std::nullopt},
        {50471, std::nullopt, std::nullopt},
        {J(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Totp::matchStep(secret, c.value, now, c.after), c.expected) << c.value.dump();
    }
}

TEST(Totp, GroupsAndProvisioningUri) {
    EXPECT_EQ(Totp::grouped("ABCDEFGHIJ"), QStringLiteral("ABCD EFGH IJ"));
    EXPECT_EQ(Totp::grouped(""), QString());
    EXPECT_EQ(
        Totp::uri("SECRET", ""),
        QStringLiteral(
            "otpauth://totp/Corvane%3Adesk?secret=SECRET&issuer=Corvane&algorithm=SHA1&digits=6&period=30"));
    EXPECT_EQ(Totp::uri("S", "my desk (1)!"),
              QStringLiteral(
                  "otpauth://totp/"
                  "Corvane%3Amy%20desk%20(1)!?secret=S&issuer=Corvane&algorithm=SHA1&digits=6&period=30"));
}

TEST(TotpConfig, ReadsOnlyUsableSecrets) {
    const QString ten = base32Encode(QByteArray(10, 'x'));
    const QString nine = base32Encode(QByteArray(9, 'x'));
    const J good{{"secret", ten.toStdString()}, {"createdAt", "2024-05-01T12:00:00.000Z"}, {"lastStep", 42}};
    const TotpConfig config = TotpConfig::fromJson(good);
    EXPECT_EQ(config.secretBytes(), QByteArray(10, 'x'));
    EXPECT_EQ(config.lastStep, 42);
    EXPECT_EQ(config.toJson(), good);
    J noStep = good;
    noStep["lastStep"] = 4.5;
    EXPECT_EQ(TotpConfig::fromJson(noStep).lastStep, std::nullopt);
    for (const J& secret : {J(nine.toStdString()), J("NOT BASE32 1"), J(), J(12)}) {
        J bad = good;
        bad["secret"] = secret;
        try {
            TotpConfig::fromJson(bad);
            ADD_FAILURE() << secret.dump();
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "Invalid authenticator secret");
        }
    }
    J badTime = good;
    badTime["createdAt"] = "yesterday";
    EXPECT_THROW(TotpConfig::fromJson(badTime), FormatError);
}

TEST(Password, ValidCountsCodePointsUpToUtf16Units) {
    EXPECT_TRUE(validPassword(QString(9, 'a') + QString::fromUtf8("\U0001F600")));  // ten code points
    EXPECT_FALSE(validPassword(QString(8, 'a') + QString::fromUtf8("\U0001F600")));
    EXPECT_TRUE(validPassword(QString(1024, 'a')));
    EXPECT_FALSE(validPassword(QString(1025, 'a')));
    EXPECT_FALSE(validPassword(QString(1023, 'a') + QString::fromUtf8("\U0001F600")));
}

TEST_F(Credentials, Argon2idMatchesTheReferenceVector) {
    // The reference implementation's own test: t=2, m=2^16, p=1, "password", "somesalt".
    EXPECT_EQ(runTask(argon2idDigest("password", "somesalt", {65536, 2, 1})).toHex(),
              QByteArray("09316115d5cf24ed5a15a31a3ba326e5cf32edc24702987c02b6566f61913cf7"));
}

TEST_F(Credentials, PasswordHashCreatesAndVerifies) {
    const auto record = runTask(PasswordHash::create(QStringLiteral("correct horse battery")), 30000);
    EXPECT_EQ(record->params, (Argon2Params{65536, 3, 1}));
    EXPECT_EQ(record->salt.size(), 16);
    EXPECT_EQ(record->hash.size(), 32);
    EXPECT_EQ(record->id.size(), 16);
    EXPECT_TRUE(runTask(record->verify(QStringLiteral("correct horse battery")), 30000));
    EXPECT_FALSE(runTask(record->verify(QStringLiteral("correct horse battery!")), 30000));
    EXPECT_FALSE(runTask(record->verify(QString())));
    EXPECT_FALSE(runTask(record->verify(QString(1025, 'a'))));
    try {
        runTask(PasswordHash::create(QStringLiteral("short")));
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Use at least 10 characters for the password");
    }
    // A stored record keeps its own parameters and still verifies after a round trip.
    const PasswordHash again = PasswordHash::fromJson(record->toJson());
    EXPECT_EQ(again.toJson(), record->toJson());
    EXPECT_TRUE(runTask(again.verify(QStringLiteral("correct horse battery")), 30000));
}

TEST_F(Credentials, StoredHashOfOtherParametersVerifies) {
    // Written the way a record made with small, lane-parallel parameters is stored.
    const QByteArray salt = QByteArray("0123456789abcdef0123");
    const QByteArray hash = argon2idDigestNow("a stored password", salt, {64, 1, 8});
    const J json{{"alg", "argon2id"},
                 {"v", 19},
                 {"m", 64},
                 {"t", 1},
                 {"p", 8},
                 {"salt", base64UrlNoPad(salt).toStdString()},
                 {"hash", base64UrlNoPad(hash).toStdString()},
                 {"id", "abcdefghijklmnop"}};
    const PasswordHash record = PasswordHash::fromJson(json);
    EXPECT_EQ(record.params, (Argon2Params{64, 1, 8}));
    EXPECT_TRUE(runTask(record.verify("a stored password")));
}

TEST(PasswordHashJson, EnforcesTheStoredBounds) {
    const J base{{"alg", "argon2id"},
                 {"v", 19},
                 {"m", 65536},
                 {"t", 3},
                 {"p", 1},
                 {"salt", base64UrlNoPad(QByteArray(16, 's')).toStdString()},
                 {"hash", base64UrlNoPad(QByteArray(32, 'h')).toStdString()},
                 {"id", "abcdefghijklmnop"}};
    struct Case {
        const char* key;
        J value;
        bool accepted;
    };
    const std::vector<Case> cases{
        {"m", 8, true},
        {"m", 7, false},
        {"m", 1048576, true},
        {"m", 1048577, false},
        {"t", 1, true},
        {"t", 16, true},
        {"t", 0, false},
        {"t", 17, false},
        {"p", 8, true},
        {"p", 0, false},
        {"p", 9, false},
        {"alg", "argon2i", false},
        {"v", 16, false},
        {"v", "19", false},
        {"id", nullptr, false},
        {"id", 5, false},
        {"salt", base64UrlNoPad(QByteArray(15, 's')).toStdString(), false},
        {"salt", base64UrlNoPad(QByteArray(64, 's')).toStdString(), true},
        {"hash", base64UrlNoPad(QByteArray(31, 'h')).toStdString(), false},
        {"hash", base64UrlNoPad(QByteArray(33, 'h')).toStdString(), false},
        {"salt", "c2FsdA+/", false},
    };
    for (const Case& c : cases) {
        J json = base;
        json[c.key] = c.value;
        if (std::string(c.key) == "m" && c.value == 8) {
            json["p"] = 1;
        }
        if (c.accepted) {
            EXPECT_NO_THROW(PasswordHash::fromJson(json)) << c.key << "=" << c.value.dump();
        } else {
            EXPECT_THROW(PasswordHash::fromJson(json), FormatError) << c.key << "=" << c.value.dump();
        }
    }
    J eightLanes = base;
    eightLanes["p"] = 8;
    eightLanes["m"] = 64;  // exactly 8 x p
    EXPECT_NO_THROW(PasswordHash::fromJson(eightLanes));
    eightLanes["m"] = 63;
    EXPECT_THROW(PasswordHash::fromJson(eightLanes), FormatError);
    J noId = base;
    noId.erase("id");
    EXPECT_THROW(PasswordHash::fromJson(noId), FormatError);
    J realM = base;
    realM["m"] = 65536.0;
    EXPECT_THROW(PasswordHash::fromJson(realM), FormatError);
}

TEST(TrustedDevice, ReadsAndWritesItsRecord) {
    const std::string key = base64UrlNoPad(QByteArray(32, 'k')).toStdString();
    const J stored{{"deviceId", "dev-1"},
                   {"publicId", "123456789"},
                   {"name", "Office"},
                   {"publicKey", key},
                   {"capabilities", {"chat", "audio.listen", "screen.view", 7, "bogus", "files.send"}},
                   {"createdAt", "2024-05-01T12:00:00.000Z"},
                   {"filesWithoutAsking", true}};
    const TrustedDevice device = TrustedDevice::fromJson(stored);
    EXPECT_EQ(device.capabilities, (QStringList{"chat", "screen.view", "files.send"}));
    EXPECT_TRUE(device.filesWithoutAsking);
    J written = stored;
    written["capabilities"] = {"chat", "screen.view", "files.send"};
    EXPECT_EQ(device.toJson(), written);

    J minimal{{"deviceId", "d"},
              {"publicKey", key},
              {"capabilities", J::array()},
              {"createdAt", "2024-05-01T12:00:00Z"},
              {"filesWithoutAsking", "yes"}};
    const TrustedDevice plain = TrustedDevice::fromJson(minimal);
    EXPECT_EQ(plain.publicId, QString());
    EXPECT_EQ(plain.name, QString());
    EXPECT_FALSE(plain.filesWithoutAsking);
    EXPECT_FALSE(plain.toJson().contains("filesWithoutAsking"));

    for (const J& badKey : {J(base64UrlNoPad(QByteArray(31, 'k')).toStdString()), J(), J("not a key!")}) {
        J bad = stored;
        bad["publicKey"] = badKey;
        try {
            TrustedDevice::fromJson(bad);
            ADD_FAILURE() << badKey.dump();
        } catch (const FormatError& e) {
            EXPECT_STREQ(e.what(), "Invalid pinned key");
        }
    }
    for (const char* key : {"deviceId", "capabilities", "createdAt"}) {
        J bad = stored;
        bad.erase(key);
        EXPECT_THROW(TrustedDevice::fromJson(bad), FormatError) << key;
    }
}

TEST(DeviceIdentity, SignsAsRfc8032Says) {
    // RFC 8032, section 7.1, tests 1 and 2.
    struct Case {
        const char* seed;
        const char* publicKey;
        const char* message;
        const char* signature;
    };
    const std::vector<Case> cases{
        {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25"
         "bf5f0595bbe"
         "24655141438e7a100b"},
        {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387"
         "b2eaeb4302a"
         "eeb00d291612bb0c00"},
    };
    for (const Case& c : cases) {
        const DeviceIdentity identity = DeviceIdentity::fromSeed(hex(c.seed));
        EXPECT_EQ(identity.publicKey(), hex(c.publicKey));
        EXPECT_EQ(identity.signBytes(hex(c.message)), hex(c.signature));
        EXPECT_TRUE(verifyEd25519(hex(c.publicKey), hex(c.signature), hex(c.message)));
        QByteArray tampered = hex(c.signature);
        tampered[10] = static_cast<char>(tampered[10] ^ 1);
        EXPECT_FALSE(verifyEd25519(hex(c.publicKey), tampered, hex(c.message)));
    }
    const DeviceIdentity identity = DeviceIdentity::generate();
    EXPECT_EQ(identity.publicKeyBase64().size(), 43);
    EXPECT_EQ(identity.sign("hello").size(), 86);
    EXPECT_EQ(identity.fingerprint(), keyFingerprint(identity.publicKey()));
    try {
        DeviceIdentity::fromSeed(QByteArray(31, 's'));
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Ed25519 seed must be 32 bytes");
    }
}

TEST_F(Credentials, IdentityIsLoadedOrReplacedInTheStore) {
    platform::MemorySecureStore store;
    const DeviceIdentity first = runTask(DeviceIdentity::loadOrCreate(store));
    EXPECT_EQ(store.entries().value(kIdentitySeedKey), base64UrlNoPad(first.seed()));
    EXPECT_EQ(runTask(DeviceIdentity::loadOrCreate(store)).publicKey(), first.publicKey());
    for (const QString& broken : {base64UrlNoPad(QByteArray(31, 's')), QStringLiteral("not+base64url")}) {
        runTask(store.write(kIdentitySeedKey, broken));
        const DeviceIdentity fresh = runTask(DeviceIdentity::loadOrCreate(store));
        EXPECT_NE(fresh.publicKey(), first.publicKey());
        EXPECT_EQ(store.entries().value(kIdentitySeedKey), base64UrlNoPad(fresh.seed()));
    }
    store.setAvailable(false);
    EXPECT_ANY_THROW(runTask(DeviceIdentity::loadOrCreate(store)));
}
