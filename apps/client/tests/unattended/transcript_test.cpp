// The sign-in transcript: its lines, the DTLS fingerprints it binds and the signature over it.
#include <gtest/gtest.h>

#include <QFile>

#include "corvane/testing/print_qstring.h"
#include "unattended/device_identity.h"
#include "unattended/encoding.h"
#include "unattended/transcript.h"

using namespace corvane::unattended;
using J = nlohmann::ordered_json;

namespace {

const QString kHostPrint = QStringLiteral(
    "E7:EE:E7:61:5E:F3:5F:30:E4:9B:48:2E:15:CA:E7:50:07:20:1E:12:61:7B:0F:ED:A7:E1:64:77:96:FF:02:2B");
const QString kControllerPrint = QStringLiteral(
    "A5:4D:CA:18:25:30:BB:1D:6D:13:2C:DE:D6:23:7B:2E:D9:1E:3F:72:1F:CB:19:71:17:44:94:D6:49:3C:9D:5C");

QString fixture(const char* name) {
    QFile file(QStringLiteral(CORVANE_SDP_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(file.readAll());
}

J certificate(const char* id, const QString& print, const char* algorithm = "sha-256") {
    return {{"id", id},
            {"type", "certificate"},
            {"fingerprintAlgorithm", algorithm},
            {"fingerprint", print.toLower().toStdString()}};
}

J transport(const char* local, const char* remote) {
    return {
        {"id", "T1"}, {"type", "transport"}, {"localCertificateId", local}, {"remoteCertificateId", remote}};
}

}  // namespace

TEST(Transcript, HasEightLinesInItsOrder) {
    EXPECT_EQ(authTranscript("ctl", "CF", "host", "HF", "nonce", "unattended", "sess"),
              QStringLiteral("corvane-auth-v2\nunattended\nsess\nhost\nctl\nnonce\nHF\nCF"));
    EXPECT_EQ(authTranscript("c", "1", "h", "2", "n", "enroll", "s"),
              QStringLiteral("corvane-auth-v2\nenroll\ns\nh\nc\nn\n2\n1"));
    EXPECT_THROW(authTranscript("c", "1", "h", "2", "n", "admin", "s"), std::invalid_argument);
}

TEST(Transcript, ASignatureHoldsForNoOtherField) {
    const DeviceIdentity controller = DeviceIdentity::generate();
    const QStringList fields{"ctl-device", kControllerPrint, "host-device", kHostPrint,
                             newNonce(),   "unattended",     "session-1"};
    const auto make = [](const QStringList& f) {
        return authTranscript(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    };
    const QString signed_ = make(fields);
    const J key = controller.publicKeyBase64().toStdString();
    const J signature = controller.sign(signed_).toStdString();
    EXPECT_TRUE(verifyTranscript(key, signature, signed_));
    for (int i = 0; i < fields.size(); ++i) {
        QStringList tampered = fields;
        if (i == 5) {
            tampered[i] = QStringLiteral("enroll");
        } else {
            QString& field = tampered[i];
            field[field.size() - 1] = QChar(field.back().unicode() ^ 1);
        }
        EXPECT_FALSE(verifyTranscript(key, signature, make(tampered))) << i;
    }
    EXPECT_FALSE(
        verifyTranscript(DeviceIdentity::generate().publicKeyBase64().toStdString(), signature, signed_));
    EXPECT_FALSE(verifyTranscript(key, J(), signed_));
    EXPECT_FALSE(verifyTranscript(J(42), signature, signed_));
    EXPECT_FALSE(verifyTranscript(key, base64UrlNoPad(QByteArray(63, 's')).toStdString(), signed_));
}

TEST(SdpFingerprint, TakesOneSha256Value) {
    // The controller offers; the host answers.
    EXPECT_EQ(sdpFingerprint(fixture("standard_offer.sdp")), kControllerPrint);
    EXPECT_EQ(sdpFingerprint(fixture("standard_answer.sdp")), kHostPrint);
    const QString lower =
        QStringLiteral("v=0\r\n  A=Fingerprint:SHA-256   ") + kHostPrint.toLower() + "  \r\n";
    EXPECT_EQ(sdpFingerprint(lower), kHostPrint);
    const QString line = QStringLiteral("a=fingerprint:sha-256 ") + kHostPrint;
    struct Case {
        std::optional<QString> sdp;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt},
        {QStringLiteral("v=0\n"), std::nullopt},
        {line + "\n" + line + "\r" + line, kHostPrint},
        {line + "\n" + "a=fingerprint:sha-256 " + kControllerPrint, std::nullopt},
        {line + "\na=fingerprint:sha-1 AB:CD", std::nullopt},
        {QStringLiteral("a=fingerprint:sha-256 ") + kHostPrint.left(kHostPrint.size() - 3), std::nullopt},
        {QStringLiteral("a=fingerprint:sha-256") + kHostPrint, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sdpFingerprint(c.sdp), c.expected) << c.sdp.value_or("<none>").toStdString();
    }
}

TEST(DtlsFingerprints, ComeFromTheTransportsCertificates) {
    const J local = certificate("CL", kHostPrint);
    const J remote = certificate("CR", kControllerPrint);
    const FingerprintPair pair{kHostPrint, kControllerPrint};
    const J other = certificate("CX", kHostPrint.left(kHostPrint.size() - 2) + "00");
    struct Case {
        const char* what;
        J reports;
        std::optional<FingerprintPair> expected;
    };
    const std::vector<Case> cases{
        {"one transport", {local, remote, transport("CL", "CR")}, pair},
        {"a transport without ids is skipped",
         {J{{"type", "transport"}, {"id", "T0"}}, local, remote, transport("CL", "CR")},
         pair},
        {"two agreeing transports", {local, remote, transport("CL", "CR"), transport("CL", "CR")}, pair},
        {"two disagreeing transports",
         {local, remote, other, transport("CL", "CR"), transport("CX", "CR")},
         std::nullopt},
        {"unknown certificate", {local, transport("CL", "CR")}, std::nullopt},
        {"only a local id", {local, J{{"type", "transport"}, {"localCertificateId", "CL"}}}, std::nullopt},
        {"sha-1 certificate",
         {local, certificate("CR", kControllerPrint, "sha-1"), transport("CL", "CR")},
         std::nullopt},
        {"short fingerprint", {local, certificate("CR", "AB:CD"), transport("CL", "CR")}, std::nullopt},
        {"no transport", {local, remote}, std::nullopt},
        {"not a list", J::object(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dtlsFingerprintsFromStats(c.reports), c.expected) << c.what;
    }
}

TEST(TranscriptFingerprints, NeedStatisticsAndDescriptionsToAgree) {
    const J reports{certificate("CL", kHostPrint), certificate("CR", kControllerPrint),
                    transport("CL", "CR")};
    const QString offer = fixture("standard_offer.sdp");
    const QString answer = fixture("standard_answer.sdp");
    // The host's view: its own description is the answer.
    EXPECT_EQ(transcriptFingerprints(answer, offer, reports),
              (FingerprintPair{kHostPrint, kControllerPrint}));
    EXPECT_EQ(transcriptFingerprints(offer, answer, reports), std::nullopt);
    EXPECT_EQ(transcriptFingerprints(answer, std::nullopt, reports), std::nullopt);
    EXPECT_EQ(transcriptFingerprints(answer, offer, J::array()), std::nullopt);
}
