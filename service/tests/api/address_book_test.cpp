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
};

}  // namespace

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
