// The address book: each desk keeps its own saved desks.
#include "support/service_fixture.h"

using namespace corvane::service;
using namespace corvane::service::testing;

namespace {

class AddressBook : public ServiceFixture {
protected:
    Json entries(const Desk& owner) {
        return rest->call("GET", "/v1/address-book", std::nullopt, bearer(owner.token)).body["entries"];
    }
    Reply save(const Desk& owner, const std::string& publicId, const std::string& name) {
        return rest->call("POST", "/v1/address-book", Json{{"publicId", publicId}, {"name", name}},
                          bearer(owner.token));
    }
    // The listed entry of that desk ID.
    Json entryOf(const Desk& owner, const std::string& publicId) {
        for (const Json& entry : entries(owner)) {
            if (entry["publicId"] == publicId) {
                return entry;
            }
        }
        return Json();
    }
    void showOnline(const Desk& desk, bool visible) {
        ASSERT_EQ(rest->call("PUT", "/v1/devices/me/presence", Json{{"visible", visible}}, bearer(desk.token))
                      .status,
                  200);
    }
};

}  // namespace

TEST_F(AddressBook, ASavedDeskShowsWhetherItIsOnlineOnlyWhereItLetsItself) {
    const Desk owner = registerDesk("Owner");
    const Desk office = registerDesk("Office");
    const Desk hidden = registerDesk("Hidden");
    showOnline(hidden, false);
    ASSERT_EQ(save(owner, office.publicId, "Office").status, 201);
    ASSERT_EQ(save(owner, hidden.publicId, "Hidden").status, 201);
    const std::string unknown = office.publicId == "123456789" ? "987654321" : "123456789";
    ASSERT_EQ(save(owner, unknown, "Nobody").status, 201);

    EXPECT_EQ(entryOf(owner, office.publicId).value("status", ""), "offline");
    OnlineDesk officeOnline = goOnline(office);
    OnlineDesk hiddenOnline = goOnline(hidden);
    const struct {
        const char* what;
        std::string publicId;
        const char* status;  // empty: none listed
    } cases[] = {
        {"a desk online", office.publicId, "online"},
        {"a desk hidden while online", hidden.publicId, ""},
        {"a desk ID no desk has", unknown, ""},
    };
    for (const auto& c : cases) {
        const Json entry = entryOf(owner, c.publicId);
        ASSERT_TRUE(entry.is_object()) << c.what;
        EXPECT_EQ(entry.value("status", ""), c.status) << c.what << ": " << entry.dump();
    }
    // Its owner's choice holds from the next read on.
    showOnline(office, false);
    EXPECT_FALSE(entryOf(owner, office.publicId).contains("status"));
    showOnline(hidden, true);
    EXPECT_EQ(entryOf(owner, hidden.publicId).value("status", ""), "online");
    // The desk that saved them is only told of its own entries.
    EXPECT_EQ(entries(office), Json::array());
}

TEST_F(AddressBook, SavesRenamesAndRemovesEntries) {
    const Desk owner = registerDesk("Owner");
    EXPECT_EQ(entries(owner), Json::array());

    const Reply saved = save(owner, "123456789", "  Mum's PC ");
    ASSERT_EQ(saved.status, 201) << saved.body.dump();
    const std::string id = saved.body["id"];
    EXPECT_EQ(entries(owner), Json::array({{{"id", id}, {"publicId", "123456789"}, {"name", "Mum's PC"}}}));

    const Reply renamed =
        rest->call("PATCH", "/v1/address-book/" + id, Json{{"publicId", "987654321"}, {"name", "Dad's PC"}},
                   bearer(owner.token));
    ASSERT_EQ(renamed.status, 200) << renamed.body.dump();
    EXPECT_EQ(entries(owner)[0]["name"], "Dad's PC");
    EXPECT_EQ(entries(owner)[0]["publicId"], "987654321");

    EXPECT_EQ(rest->call("DELETE", "/v1/address-book/" + id, std::nullopt, bearer(owner.token)).status, 200);
    EXPECT_EQ(entries(owner), Json::array());
    EXPECT_EQ(rest->call("DELETE", "/v1/address-book/" + id, std::nullopt, bearer(owner.token)).status, 404);
}

TEST_F(AddressBook, ADeskCannotReadOrChangeAnotherDesksEntries) {
    const Desk owner = registerDesk("Owner");
    const Desk intruder = registerDesk("Intruder");
    const std::string id = save(owner, "123456789", "Mum's PC").body["id"];

    EXPECT_EQ(entries(intruder), Json::array());
    EXPECT_EQ(rest->call("PATCH", "/v1/address-book/" + id, Json{{"publicId", "111111111"}, {"name", "Mine"}},
                         bearer(intruder.token))
                  .status,
              404);
    EXPECT_EQ(rest->call("DELETE", "/v1/address-book/" + id, std::nullopt, bearer(intruder.token)).status,
              404);
    EXPECT_EQ(entries(owner)[0]["name"], "Mum's PC");
}

TEST_F(AddressBook, RefusesBadEntriesDuplicatesAndPathTricks) {
    const Desk owner = registerDesk("Owner");
    for (const auto& [publicId, name] :
         std::vector<std::pair<std::string, std::string>>{{"12345678", "Short"},
                                                          {"12345678a", "Letter"},
                                                          {"123456789", ""},
                                                          {"123456789", "bad\u202Ename"}}) {
        EXPECT_EQ(save(owner, publicId, name).code(), "INVALID_REQUEST") << publicId << " " << name;
    }
    ASSERT_EQ(save(owner, "123456789", "Mum").status, 201);
    const Reply duplicate = save(owner, "123456789", "Mum again");
    EXPECT_EQ(duplicate.status, 409);
    EXPECT_EQ(duplicate.code(), "ALREADY_SAVED");
    // An id placed in the path, encoded or not, never reaches another path.
    EXPECT_EQ(
        rest->call("DELETE", "/v1/address-book/..%2Fdevices%2Fme%2Fmissed", std::nullopt, bearer(owner.token))
            .status,
        404);
    const QByteArray raw =
        "DELETE /v1/address-book/../devices/me/missed HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " +
        QByteArray::fromStdString(owner.token) + "\r\nContent-Length: 0\r\n\r\n";
    EXPECT_EQ(rawStatus(service->port(), raw), 404);
    EXPECT_EQ(entries(owner).size(), 1u);
}
