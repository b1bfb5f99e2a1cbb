// The Devices page's rows and the saved-desk dialog's checks.
#include "ui/pages/devices_view.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "ui/pages/save_desk_rules.h"

using namespace corvane;
using namespace corvane::ui;
using Json = nlohmann::ordered_json;

TEST(SavedDeskRow, StatusAndWhichButtonsWork) {
    const Json entry{{"id", 7}, {"publicId", "123456789"}, {"name", "Studio"}, {"status", "online"}};
    const struct {
        const char* name;
        Json entry;
        DevicesFacts facts;
        DeskStatus status;
        bool connect, edit, save;
    } cases[] = {
        {"online, idle", entry, {.online = true}, DeskStatus::Online, true, true, true},
        {"offline desk",
         {{"publicId", "123456789"}, {"status", "offline"}},
         {.online = true},
         DeskStatus::Offline,
         true,
         true,
         true},
        {"other status: no status line, same buttons",
         {{"publicId", "1"}, {"status", "away"}},
         {.online = true},
         DeskStatus::Unknown,
         true,
         true,
         true},
        {"no status", {{"publicId", "1"}}, {.online = true}, DeskStatus::Unknown, true, true, true},
        {"this desk offline", entry, {}, DeskStatus::Online, false, false, false},
        {"request on its way",
         entry,
         {.online = true, .requesting = true},
         DeskStatus::Online,
         false,
         true,
         true},
        {"in a session", entry, {.online = true, .inSession = true}, DeskStatus::Online, false, true, true},
    };
    for (const auto& c : cases) {
        const SavedDeskRow row = savedDeskRow(c.entry, c.facts);
        EXPECT_EQ(row.status, c.status) << c.name;
        EXPECT_EQ(row.canConnect, c.connect) << c.name;
        EXPECT_EQ(row.canEdit, c.edit) << c.name;
        EXPECT_EQ(canSaveDesk(c.facts), c.save) << c.name;
    }
    const SavedDeskRow row = savedDeskRow(entry, {.online = true});
    EXPECT_EQ(row.id, "7");
    EXPECT_EQ(row.deskId, "123 456 789");
    EXPECT_EQ(row.name, "Studio");
}

TEST(RemoveDeskText, NamesTheDeskOrThisDesk) {
    EXPECT_EQ(removeDeskText("123 456 789"),
              "123 456 789 is removed from your saved desks. You can save it again at any time.");
    EXPECT_EQ(removeDeskText(""),
              "This desk is removed from your saved desks. You can save it again at any time.");
}

TEST(SaveDeskCheck, RefusesBeforeSaving) {
    const Json saved = Json::array({
        Json{{"id", "1"}, {"publicId", "111222333"}, {"name", "Studio"}},
        "not a map",
        Json{{"id", 2}, {"publicId", "444555666"}, {"name", "Laptop"}},
    });
    const QString own = "999888777";
    const struct {
        const char* name;
        QString nameText, idText, entryId;
        std::optional<QString> nameError, idError;
        QString deskId, trimmed;
    } cases[] = {
        {"new desk", "  Office  ", "123 456-789", "", std::nullopt, "Enter a nine-digit desk ID.",
         "123456-789", "Office"},
        {"spaces removed", "Office", " 123 456 789 ", "", std::nullopt, std::nullopt, "123456789", "Office"},
        {"own ID", "Office", "999 888 777", "", std::nullopt,
         "That is this desk's own ID. Enter the ID of the desk you want to connect to.", "999888777",
         "Office"},
        {"duplicate of another entry", "Office", "444555666", "", std::nullopt,
         "Already saved as \"Laptop\".", "444555666", "Office"},
        {"editing keeps its own ID", "Laptop 2", "444555666", "2", std::nullopt, std::nullopt, "444555666",
         "Laptop 2"},
        {"editing another entry's ID", "Laptop", "111222333", "2", std::nullopt,
         "Already saved as \"Studio\".", "111222333", "Laptop"},
        {"blank name", "   ", "123456789", "", "Enter a name.", std::nullopt, "123456789", ""},
        {"control character", "Off\u0007ice", "123456789", "", "Use one line, without control characters.",
         std::nullopt, "123456789", "Off\u0007ice"},
        {"both wrong", "", "12", "", "Enter a name.", "Enter a nine-digit desk ID.", "12", ""},
    };
    for (const auto& c : cases) {
        const SaveDeskCheck check = checkSaveDesk(c.nameText, c.idText, own, saved, c.entryId);
        EXPECT_EQ(check.nameError, c.nameError) << c.name;
        EXPECT_EQ(check.deskIdError, c.idError) << c.name;
        EXPECT_EQ(check.deskId, c.deskId) << c.name;
        EXPECT_EQ(check.name, c.trimmed) << c.name;
        EXPECT_EQ(check.ok(), !c.nameError && !c.idError) << c.name;
    }
}

TEST(SaveDeskFailure, InvalidFieldsGetTheDialogsOwnSentence) {
    EXPECT_EQ(
        saveDeskFailureText(ApiError(400, QStringLiteral("invalid_request"), "Request fields are invalid")),
        "The service did not accept this name or ID. Use at most 80 characters and a nine-digit desk ID.");
    EXPECT_NE(saveDeskFailureText(ApiError(409, std::nullopt, "Already saved")),
              saveDeskFailureText(ApiError(400, std::nullopt, "Request fields are invalid")));
}
