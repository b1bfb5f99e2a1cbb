// The checks an offer passes, in their order, and the file that takes its chunks.
#include <gtest/gtest.h>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "files/incoming_file.h"
#include "files/sha256.h"

using namespace corvane;
using namespace corvane::files;
using json::Json;

namespace {

const std::string kDigest(64, 'a');

Json offer(Json id, Json name, Json size, Json digest) {
    return Json{{"v", 1},       {"type", "file.offer"}, {"transferId", id},
                {"name", name}, {"size", size},         {"sha256", digest}};
}

std::string verdictText(const OfferVerdict& verdict) {
    if (std::holds_alternative<OfferIgnored>(verdict)) {
        return "ignored";
    }
    if (const auto* refused = std::get_if<OfferRefused>(&verdict)) {
        return "refused " + offerReasonText(refused->reason).toStdString();
    }
    const auto& taken = std::get<OfferTaken>(verdict);
    return "taken " + taken.name.toStdString() + " " + std::to_string(taken.size);
}

}  // namespace

TEST(OfferChecks, DecideInTheirOrder) {
    struct Case {
        const char* what;
        Json message;
        bool allowed;
        bool inTheWay;
        std::string expected;
    };
    const std::string id128(128, 'i');
    const Case cases[] = {
        {"plain", offer("t1", "report.pdf", 10, kDigest), true, false, "taken report.pdf 10"},
        {"empty id", offer("", "a", 1, kDigest), true, false, "ignored"},
        {"id too long", offer(std::string(129, 'i'), "a", 1, kDigest), true, false, "ignored"},
        {"id not a text", offer(7, "a", 1, kDigest), true, false, "ignored"},
        {"id of 128", offer(id128, "a", 1, kDigest), true, false, "taken a 1"},
        {"direction before anything else", offer("t", "a", -1, "x"), false, true, "refused not_allowed"},
        {"busy before the size", offer("t", "a", 104857601, kDigest), true, true, "refused busy"},
        {"at the limit", offer("t", "a", 104857600, kDigest), true, false, "taken a 104857600"},
        {"over the limit", offer("t", "a", 104857601, kDigest), true, false, "refused too_large"},
        {"over the limit, bad name", offer("t", 5, 104857601, kDigest), true, false, "refused too_large"},
        {"zero bytes", offer("t", "empty", 0, kDigest), true, false, "taken empty 0"},
        {"negative", offer("t", "a", -1, kDigest), true, false, "refused failed"},
        {"real size", offer("t", "a", 1.5, kDigest), true, false, "refused failed"},
        {"real but whole", offer("t", "a", 2.0, kDigest), true, false, "refused failed"},
        {"size as text", offer("t", "a", "1", kDigest), true, false, "refused failed"},
        {"upper-case digest", offer("t", "a", 1, std::string(64, 'A')), true, false, "refused failed"},
        {"short digest", offer("t", "a", 1, std::string(63, 'a')), true, false, "refused failed"},
        {"name not a text", offer("t", Json(), 1, kDigest), true, false, "refused failed"},
        {"only two dots", offer("t", "..", 1, kDigest), true, false, "refused failed"},
        {"folders go", offer("t", "..\\..\\report.pdf", 1, kDigest), true, false, "taken report.pdf 1"},
        {"climbing", offer("t", "../../x", 1, kDigest), true, false, "taken x 1"},
        {"control characters only", offer("t", "\x01\x02", 1, kDigest), true, false, "taken download 1"},
        {"huge unsigned", offer("t", "a", std::uint64_t(1) << 63, kDigest), true, false, "refused too_large"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(verdictText(judgeOffer(c.message, c.allowed, c.inTheWay)), c.expected) << c.what;
    }
}

TEST(IncomingFileTest, TakesChunksOnlyWhenAcceptedAndWithinItsSize) {
    const QByteArray content = QByteArray(16385, 'z');
    IncomingFile file("t", "z.bin", content.size(), sha256Hex(content));
    EXPECT_THROW(file.add(content.left(10)), StateError);  // not accepted yet
    file.setAccepted(true);
    EXPECT_THROW(file.add(QByteArray(16385, 'z')), StateError);  // over 16 KiB
    file.add(content.left(16384));
    EXPECT_THROW(file.add(content.mid(16384) + "x"), StateError);  // past the size
    EXPECT_THROW(file.finish(), StateError);                       // one byte short
    file.add(content.mid(16384));
    EXPECT_EQ(file.finish(), content);
    EXPECT_FALSE(file.accepted());
}

TEST(IncomingFileTest, ReportsTheWrongDigestAndTheEmptyFile) {
    IncomingFile wrong("t", "a", 3, sha256Hex("abd"));
    wrong.setAccepted(true);
    wrong.add("abc");
    try {
        wrong.finish();
        FAIL() << "a wrong digest passed";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(), "Checksum mismatch");
    }
    IncomingFile empty("t", "empty", 0, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    empty.setAccepted(true);
    EXPECT_EQ(empty.finish(), QByteArray());
    EXPECT_THROW(IncomingFile("t", "a", 1, QString(64, 'g')), FormatError);
}

TEST(Sha256Test, StreamsToTheSameDigestAsOnePass) {
    QByteArray data;
    for (int i = 0; i < 100000; ++i) {
        data.append(static_cast<char>(i * 31));
    }
    Sha256 pieces;
    for (qsizetype at = 0; at < data.size(); at += 16384) {
        pieces.add(data.mid(at, 16384));
    }
    EXPECT_EQ(pieces.hex(), sha256Hex(data));
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
