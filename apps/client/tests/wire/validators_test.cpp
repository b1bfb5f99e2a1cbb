#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "locale/language.h"
#include "wire/desk_ids.h"
#include "wire/endpoint.h"
#include "wire/features.h"
#include "wire/names.h"

using namespace corvane;
using json = nlohmann::ordered_json;

namespace {

const QString wrongDigits = "Enter a nine-digit desk ID.";
const QString ownDesk = "That is this desk's own ID. Enter the ID of the desk you want to connect to.";

class DeskIds : public ::testing::Test {
protected:
    void TearDown() override { setAppLanguage("en"); }
};

}  // namespace

TEST_F(DeskIds, NormalizeAndFormat) {
    EXPECT_EQ(normalizeDeskId(QStringLiteral(u" 123\t456\u00A0789\n")), "123456789");
    struct Case {
        std::optional<QString> value;
        QString shown;
    } cases[] = {
        {"123456789", "123 456 789"}, {" 123 456  789 ", "123 456 789"}, {"12 34", "12 34"},
        {"12345678a", "12345678a"},   {"1234567890", "1234567890"},      {"", ""},
        {std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.value_or("<none>").toStdString());
        EXPECT_EQ(formatDeskId(c.value), c.shown);
    }
}

TEST_F(DeskIds, ErrorsForWrongAndOwnIds) {
    struct Case {
        const char* text;
        const char* ownId;
        std::optional<QString> error;
    } cases[] = {
        {"123456789", "", std::nullopt},       {"123 456 789", "987654321", std::nullopt},
        {"123 456 789", "123456789", ownDesk}, {"123456789", " 123 456 789", ownDesk},
        {"12345678", "", wrongDigits},         {"1234567890", "", wrongDigits},
        {"12345678x", "", wrongDigits},        {"", "123456789", wrongDigits},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.ownId);
        EXPECT_EQ(deskIdError(c.text, c.ownId), c.error);
    }
}

TEST_F(DeskIds, ErrorsAreInTheAppLanguage) {
    setAppLanguage("hi");
    EXPECT_EQ(deskIdError("12"), tr(wrongDigits));
    EXPECT_EQ(deskIdError("12"), QStringLiteral(u"नौ अंकों की डेस्क ID दर्ज करें।"));
    EXPECT_EQ(deskIdError("111 222 333", "111222333"), lookup("hi", ownDesk));
    EXPECT_NE(lookup("hi", ownDesk), ownDesk);
}

TEST(AuthenticatorCodes, SixAsciiDigitsWithBlanksRemoved) {
    struct Case {
        QString text;
        std::optional<QString> code;
    } cases[] = {
        {"123456", "123456"},     {" 123 456\n", "123456"},
        {"12345", std::nullopt},  {"1234567", std::nullopt},
        {"12345a", std::nullopt}, {QStringLiteral(u"١٢٣٤٥٦"), std::nullopt},  // digits, but not ASCII ones
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(normalizeCode(c.text), c.code);
    }
}

TEST(DeskNames, NameErrorChecksEmptinessLengthAndControlsInThatOrder) {
    const QString tooLong = "Use at most 80 characters.";
    const QString controls = "Use one line, without control characters.";
    const QString face = QStringLiteral(u"\U0001F600");
    struct Case {
        const char* name;
        QString text;
        std::optional<QString> error;
    } cases[] = {
        {"plain", "Office PC", std::nullopt},
        {"empty", "", "Enter a name."},
        {"blank", " \t ", "Enter a name."},
        {"80 characters", QString("x").repeated(80), std::nullopt},
        {"81 characters", QString("x").repeated(81), tooLong},
        {"80 with blanks around, counted untrimmed", " " + QString("x").repeated(79) + " ", tooLong},
        {"80 surrogate pairs", face.repeated(80), std::nullopt},
        {"81 surrogate pairs", face.repeated(81), tooLong},
        {"too long wins over controls", QString("x").repeated(81) + "\n", tooLong},
        {"line break", "Office\nPC", controls},
        {"tab", "Office\tPC", controls},
        {"DEL", QStringLiteral(u"Office\u007F"), controls},
        {"C1 control", QStringLiteral(u"Office\u0085PC"), controls},
        {"line separator", QStringLiteral(u"Office\u2028PC"), controls},
        {"paragraph separator", QStringLiteral(u"Office\u2029PC"), controls},
        {"right-to-left override", QStringLiteral(u"\u202Ecp eciffO"), controls},
        {"left-to-right embedding", QStringLiteral(u"\u202AOffice"), controls},
        {"first strong isolate", QStringLiteral(u"Office\u2068PC\u2069"), controls},
        {"non-Latin letters", QStringLiteral(u"डेस्क"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameError(c.text), c.error);
    }
}

TEST(DeskNames, DisplayNameCleansTrimsAndCuts) {
    const QString face = QStringLiteral(u"\U0001F600");
    const QString ellipsis = QStringLiteral(u"…");
    struct Case {
        const char* name;
        json value;
        QString shown;
    } cases[] = {
        {"plain", "Office PC", "Office PC"},
        {"trimmed", "  Office PC \t", "Office PC"},
        {"controls removed, not replaced", "Office\nPC\u0007", "OfficePC"},
        {"C1 controls and separators removed", "Of\u0085fi\u2028ce\u2029", "Office"},
        {"direction marks removed", "\u202Ecp eciffO\u202C \u2066x\u2069", "cp eciffO x"},
        {"blanks left by removal are trimmed", "\u202E Office \u202C", "Office"},
        {"only controls", "\u0001\u202E", ""},
        {"80 characters kept", std::string(80, 'x'), QString("x").repeated(80)},
        {"81 characters cut", std::string(81, 'x'), QString("x").repeated(79) + ellipsis},
        {"81 surrogate pairs cut whole", face.repeated(81).toStdString(), face.repeated(79) + ellipsis},
        {"not a text", 42, ""},
        {"none", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayName(c.value), c.shown);
    }
}

TEST(Endpoints, HttpsAnywhereAndPlainHttpOnlyOnThisDevice) {
    struct Case {
        const char* url;
        bool valid;
    } cases[] = {
        {"https://desk.example.org", true},
        {"https://desk.example.org:8443/base/path", true},
        {"HTTPS://Desk.Example.org", true},
        {"http://localhost:8080", true},
        {"http://127.0.0.1", true},
        {"http://[::1]:9000/", true},
        {"http://192.168.1.20:8080", false},
        {"http://desk.example.org", false},
        {"http://localhost.example.org", false},
        {"https://user@desk.example.org", false},
        {"https://user:secret@desk.example.org", false},
        {"https://@desk.example.org", false},
        {"https://desk.example.org/?token=1", false},
        {"https://desk.example.org/?", false},
        {"https://desk.example.org/#top", false},
        {"ftp://desk.example.org", false},
        {"wss://desk.example.org", false},
        {"https://", false},
        {"https:desk.example.org", false},
        {"desk.example.org", false},
        {"https://desk.example.org:99999", false},
        {" https://desk.example.org", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(validEndpoint(c.url), c.valid);
    }
}

TEST(Features, AShortListOfShortWordsOrNothing) {
    auto words = [](int count) {
        json list = json::array();
        for (int i = 0; i < count; ++i) {
            list.push_back("feature" + std::to_string(i));
        }
        return list;
    };
    const std::string bytes32(32, 'f');
    const std::string bytes33(33, 'f');
    const std::string euros32 = (QStringLiteral(u"€").repeated(10) + "ff").toStdString();  // 10 x 3 + 2 bytes
    const std::string euros33 = euros32 + "f";
    EXPECT_EQ(featureList(words(16)).size(), 16);
    EXPECT_EQ(featureList(words(16)).first(), "feature0");
    EXPECT_EQ(featureList(words(16)).last(), "feature15");
    EXPECT_TRUE(featureList(words(17)).isEmpty());

    struct Case {
        const char* name;
        json value;
        QStringList features;
    } cases[] = {
        {"list order, duplicates once", {"chat", "files", "chat", "audio"}, {"chat", "files", "audio"}},
        {"32 bytes", {bytes32}, {QString::fromStdString(bytes32)}},
        {"32 bytes of multi-byte text", {euros32}, {QString::fromStdString(euros32)}},
        {"33 bytes", {"chat", bytes33}, {}},
        {"33 bytes of multi-byte text", {euros33}, {}},
        {"a non-text entry", {"chat", 7}, {}},
        {"a nested list", {"chat", json::array({"files"})}, {}},
        {"empty list", json::array(), {}},
        {"not a list", "chat", {}},
        {"a map", {{"chat", true}}, {}},
        {"none", nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(featureList(c.value), c.features);
    }
}
