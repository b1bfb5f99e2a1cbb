#include <gtest/gtest.h>

#include "util/secrets.h"
#include "util/totp.h"
#include "util/turn_credentials.h"

using namespace corvane::service;

TEST(Totp, MatchesTheReferenceVectors) {
    const std::string secret = "12345678901234567890";
    // Six-digit tails of the RFC 6238 SHA-1 vectors.
    EXPECT_EQ(totpCode(secret, 59 / kTotpStepSeconds), "287082");
    EXPECT_EQ(totpCode(secret, 1111111109 / kTotpStepSeconds), "081804");
    EXPECT_EQ(totpCode(secret, 1234567890 / kTotpStepSeconds), "005924");
}

TEST(Totp, AcceptsOneStepOfDriftAndNoReplay) {
    const std::string secret = "12345678901234567890";
    const qint64 now = 1234567890;
    const qint64 step = now / kTotpStepSeconds;
    EXPECT_EQ(matchTotp(secret, totpCode(secret, step - 1), now, 0), step - 1);
    EXPECT_EQ(matchTotp(secret, totpCode(secret, step + 1), now, 0), step + 1);
    EXPECT_FALSE(matchTotp(secret, totpCode(secret, step - 2), now, 0));
    EXPECT_FALSE(matchTotp(secret, totpCode(secret, step), now, step)) << "a used step is spent";
    EXPECT_FALSE(matchTotp(secret, "000000x", now, 0));
}

TEST(Totp, Base32MatchesTheStandard) {
    EXPECT_EQ(base32(""), "");
    EXPECT_EQ(base32("f"), "MY");
    EXPECT_EQ(base32("foobar"), "MZXW6YTBOI");
}

TEST(TurnCredentials, FollowTheSharedSecretScheme) {
    const TurnCredential credential = turnCredential("s3cret", "desk-1", 1'800'003'600);
    EXPECT_EQ(credential.username, "1800003600:desk-1");
    EXPECT_EQ(credential.password, "/nOu2DdlUbdOk5jeO0zIkOKUZZY=");
}

TEST(Credentials, NameTheirOwnerAndMatchOnlyTheirHash) {
    const IssuedCredential credential = issueCredential("owner-1");
    EXPECT_EQ(credentialOwner(credential.text), "owner-1");
    EXPECT_TRUE(equalInConstantTime(sha256(credential.text), credential.hash));
    EXPECT_FALSE(equalInConstantTime(sha256(credential.text + "x"), credential.hash));
    EXPECT_NE(issueCredential("owner-1").text, credential.text);
    EXPECT_FALSE(credentialOwner("no-dot"));
    EXPECT_FALSE(credentialOwner(".secret"));
    EXPECT_FALSE(credentialOwner("owner."));
    EXPECT_FALSE(credentialOwner(std::string(300, 'a') + ".x"));
}

TEST(DeskIds, AreNineDigitsWithoutALeadingZero) {
    for (int i = 0; i < 200; ++i) {
        const std::string id = newDeskId();
        ASSERT_EQ(id.size(), 9u);
        ASSERT_NE(id.front(), '0');
        ASSERT_EQ(id.find_first_not_of("0123456789"), std::string::npos);
    }
}
