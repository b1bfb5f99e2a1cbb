#include "store/address_book_store.h"

namespace corvane::service {

namespace {
AddressBookEntry readEntry(const Sql& row) {
    return {row.text(0), row.text(1), row.text(2), row.text(3), row.integer(4)};
}
}  // namespace

std::vector<AddressBookEntry> AddressBookStore::ofOwner(const std::string& ownerDeviceId) {
    Sql query(db_,
              "SELECT id, owner_device_id, public_id, name, created_at FROM address_book "
              "WHERE owner_device_id = ? ORDER BY created_at, id");
    query.bind(ownerDeviceId).run();
    std::vector<AddressBookEntry> entries;
    while (query.next()) {
        entries.push_back(readEntry(query));
    }
    return entries;
}

int AddressBookStore::countOfOwner(const std::string& ownerDeviceId) {
    Sql query(db_, "SELECT COUNT(*) FROM address_book WHERE owner_device_id = ?");
    query.bind(ownerDeviceId).run().next();
    return static_cast<int>(query.integer(0));
}

std::optional<AddressBookEntry> AddressBookStore::find(const std::string& ownerDeviceId,
                                                       const std::string& id) {
    Sql query(db_,
              "SELECT id, owner_device_id, public_id, name, created_at FROM address_book "
              "WHERE owner_device_id = ? AND id = ?");
    if (!query.bind(ownerDeviceId).bind(id).run().next()) {
        return std::nullopt;
    }
    return readEntry(query);
}

std::optional<AddressBookEntry> AddressBookStore::findByPublicId(const std::string& ownerDeviceId,
                                                                 const std::string& publicId) {
    Sql query(db_,
              "SELECT id, owner_device_id, public_id, name, created_at FROM address_book "
              "WHERE owner_device_id = ? AND public_id = ?");
    if (!query.bind(ownerDeviceId).bind(publicId).run().next()) {
        return std::nullopt;
    }
    return readEntry(query);
}

void AddressBookStore::insert(const AddressBookEntry& e) {
    Sql(db_,
        "INSERT INTO address_book (id, owner_device_id, public_id, name, created_at) VALUES (?, ?, ?, ?, ?)")
        .bind(e.id)
        .bind(e.ownerDeviceId)
        .bind(e.publicId)
        .bind(e.name)
        .bind(e.createdAt)
        .run();
}

void AddressBookStore::update(const AddressBookEntry& e) {
    Sql(db_, "UPDATE address_book SET public_id = ?, name = ? WHERE owner_device_id = ? AND id = ?")
        .bind(e.publicId)
        .bind(e.name)
        .bind(e.ownerDeviceId)
        .bind(e.id)
        .run();
}

void AddressBookStore::remove(const std::string& ownerDeviceId, const std::string& id) {
    Sql(db_, "DELETE FROM address_book WHERE owner_device_id = ? AND id = ?")
        .bind(ownerDeviceId)
        .bind(id)
        .run();
}

void AddressBookStore::removeOwner(const std::string& ownerDeviceId) {
    Sql(db_, "DELETE FROM address_book WHERE owner_device_id = ?").bind(ownerDeviceId).run();
}

}  // namespace corvane::service
