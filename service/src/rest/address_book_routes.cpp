#include "rest/address_book_routes.h"

#include "protocol/body_reader.h"
#include "protocol/text_rules.h"
#include "util/secrets.h"

namespace corvane::service {

namespace {

Json entryJson(const AddressBookEntry& entry) {
    return {{"id", entry.id}, {"publicId", entry.publicId}, {"name", entry.name}};
}

// An entry as its owner reads it: with the saved desk's status when that desk shows it.
Json listedJson(const AddressBookEntry& entry, const AddressBookStatus& status) {
    Json listed = entryJson(entry);
    const std::optional<DeviceRecord> desk = status.devices.byPublicId(entry.publicId);
    if (desk && (desk->visible || !status.presence)) {
        listed["status"] = status.desks.isOnline(desk->id) ? "online" : "offline";
    }
    return listed;
}

// The publicId and name of a body, checked.
std::pair<std::string, std::string> readEntry(const Json& body) {
    const BodyReader fields(body);
    std::string publicId = fields.text("publicId", 32);
    if (!isDeskId(publicId)) {
        throw invalidField("publicId");
    }
    std::string name = fields.text("name", 160);
    if (!validDeskName(name)) {
        throw invalidField("name");
    }
    return {std::move(publicId), trimmed(name)};
}

ApiError alreadySaved() {
    return ApiError(409, code::kAlreadySaved, "That desk is saved already.");
}
ApiError noSuchEntry() {
    return ApiError(404, code::kNotFound, "No such saved desk");
}

}  // namespace

void addAddressBookRoutes(Router& router, AddressBookStore& book, DeviceAuth& deviceAuth,
                          const AddressBookStatus& status, const Limits& limits, const Clock& clock) {
    router.add("GET", "/v1/address-book",
               [&book, &deviceAuth, status](const RestRequest& request, const PathParams&) {
                   const DeviceRecord owner = deviceAuth.requireDesk(request.authorization);
                   Json entries = Json::array();
                   for (const auto& entry : book.ofOwner(owner.id)) {
                       entries.push_back(listedJson(entry, status));
                   }
                   return RestReply::ok({{"entries", std::move(entries)}});
               });
    router.add("POST", "/v1/address-book", [&](const RestRequest& request, const PathParams&) {
        const DeviceRecord owner = deviceAuth.requireDesk(request.authorization);
        auto [publicId, name] = readEntry(request.body());
        if (book.findByPublicId(owner.id, publicId)) {
            throw alreadySaved();
        }
        if (book.countOfOwner(owner.id) >= limits.addressBookEntries) {
            throw ApiError(409, code::kLimitReached, "The address book is full.");
        }
        const AddressBookEntry entry{newUuid(), owner.id, publicId, name, clock.nowMs()};
        book.insert(entry);
        return RestReply::created(entryJson(entry));
    });
    router.add("PATCH", "/v1/address-book/{}", [&](const RestRequest& request, const PathParams& path) {
        const DeviceRecord owner = deviceAuth.requireDesk(request.authorization);
        auto entry = book.find(owner.id, path[0]);
        if (!entry) {
            throw noSuchEntry();
        }
        auto [publicId, name] = readEntry(request.body());
        if (auto other = book.findByPublicId(owner.id, publicId); other && other->id != entry->id) {
            throw alreadySaved();
        }
        entry->publicId = publicId;
        entry->name = name;
        book.update(*entry);
        return RestReply::ok(entryJson(*entry));
    });
    router.add("DELETE", "/v1/address-book/{}", [&](const RestRequest& request, const PathParams& path) {
        const DeviceRecord owner = deviceAuth.requireDesk(request.authorization);
        if (!book.find(owner.id, path[0])) {
            throw noSuchEntry();
        }
        book.remove(owner.id, path[0]);
        return RestReply::ok(Json::object());
    });
}

}  // namespace corvane::service
