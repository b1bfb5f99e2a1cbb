#pragma once
// Each desk's saved desks.
#include <optional>
#include <string>
#include <vector>

#include "store/database.h"

namespace corvane::service {

struct AddressBookEntry {
    std::string id;
    std::string ownerDeviceId;
    std::string publicId;
    std::string name;
    qint64 createdAt = 0;
};

class AddressBookStore {
public:
    explicit AddressBookStore(Database& db) : db_(db) {}

    std::vector<AddressBookEntry> ofOwner(const std::string& ownerDeviceId);
    int countOfOwner(const std::string& ownerDeviceId);
    // Only the owner's entry; another desk's entry is as absent as a missing one.
    std::optional<AddressBookEntry> find(const std::string& ownerDeviceId, const std::string& id);
    std::optional<AddressBookEntry> findByPublicId(const std::string& ownerDeviceId,
                                                   const std::string& publicId);
    void insert(const AddressBookEntry& entry);
    void update(const AddressBookEntry& entry);
    void remove(const std::string& ownerDeviceId, const std::string& id);
    void removeOwner(const std::string& ownerDeviceId);

private:
    Database& db_;
};

}  // namespace corvane::service
