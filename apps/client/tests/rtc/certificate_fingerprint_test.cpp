#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "rtc/certificate_fingerprint.h"

using namespace corvane::rtc;

namespace {

// A self-signed P-256 certificate; its fingerprints were taken with `openssl x509 -fingerprint`.
const QByteArray kPem =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBgjCCASmgAwIBAgIUT9yrbrHGSDvryeSdhDzC4IlpuHUwCgYIKoZIzj0EAwIw\n"
    "FzEVMBMGA1UEAwwMY29ydmFuZS10ZXN0MB4XDTI2MTIxNDExMTYxMFoXDTM2MTIx\n"
    "MTExMTYxMFowFzEVMBMGA1UEAwwMY29ydmFuZS10ZXN0MFkwEwYHKoZIzj0CAQYI\n"
    "KoZIzj0DAQcDQgAExqStrtIzlm7IzXkHvjPn22TnFCoEcb/OzTTGpXGsto4gwn92\n"
    "4E/GojQ6Iynx01uELmnQMIBsKXXDEtNw2/lnwqNTMFEwHQYDVR0OBBYEFPhyDLfj\n"
    "66p6tTir4cyiYNnpVpLhMB8GA1UdIwQYMBaAFPhyDLfj66p6tTir4cyiYNnpVpLh\n"
    "MA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDRwAwRAIgYHYfm3GDRj/jcxvb\n"
    "81DNSxYkF0TabN2rW8A6p2WYPDQCIDmVrX+YR1+2dj1n2rYU+AMErF7WJTw19uRA\n"
    "+1QzqWP/\n"
    "-----END CERTIFICATE-----\n";
const QString kSha256 =
    "sha-256 11:DE:75:70:CF:C8:AF:94:91:11:B8:D3:A1:8A:62:22:07:DD:F0:0A:BE:3B:30:6B:9C:89:BC:65:DA:32:3B:B9";
const QString kSha1 = "sha-1 ED:CF:2D:08:D7:E1:7F:EA:1B:06:27:3A:1B:D2:18:4E:A1:ED:25:2C";

QString describedWith(const QString& videoFingerprint, const QString& dataFingerprint) {
    return "v=0\r\na=group:BUNDLE 0 1\r\nm=video 9 X 96\r\na=ice-ufrag:u\r\na=mid:0\r\na=fingerprint:" +
           videoFingerprint +
           "\r\nm=application 9 X webrtc-datachannel\r\na=mid:1\r\na=fingerprint:" + dataFingerprint + "\r\n";
}

}  // namespace

TEST(CertificateFingerprint, MatchesOpenSslForEachNamedHash) {
    EXPECT_EQ(certificateFingerprint(kPem), kSha256);
    EXPECT_EQ(certificateFingerprint(kPem, "SHA-1"), kSha1);
    EXPECT_EQ(certificateFingerprint(kPem, "md5"), std::nullopt);
    EXPECT_EQ(certificateFingerprint("not a certificate"), std::nullopt);
    EXPECT_EQ(certificateFingerprint(QByteArray()), std::nullopt);
}

TEST(CertificateFingerprint, RemoteCertificateMustMatchEverySection) {
    const QString forged =
        "sha-256 "
        "00:DE:75:70:CF:C8:AF:94:91:11:B8:D3:A1:8A:62:22:07:DD:F0:0A:BE:3B:30:6B:9C:89:BC:65:DA:32:3B:B9";
    EXPECT_EQ(remoteCertificateProblem(kPem, describedWith(kSha256, kSha256)), std::nullopt);
    // Case of hex and algorithm name do not matter; another hash function is checked with it.
    EXPECT_EQ(remoteCertificateProblem(kPem, describedWith(kSha256.toLower(), kSha1)), std::nullopt);
    EXPECT_TRUE(remoteCertificateProblem(kPem, describedWith(forged, kSha256)));
    EXPECT_TRUE(remoteCertificateProblem(kPem, describedWith(kSha256, forged)));
    EXPECT_TRUE(remoteCertificateProblem(kPem, describedWith(kSha256, "md5 AA:BB")));
    EXPECT_TRUE(remoteCertificateProblem(kPem, "v=0\r\nm=video 9 X 96\r\na=mid:0\r\n"));
    EXPECT_TRUE(remoteCertificateProblem(QByteArray(), describedWith(kSha256, kSha256)));
    EXPECT_TRUE(remoteCertificateProblem(kPem, QString()));
}
