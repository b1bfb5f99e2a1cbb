#pragma once
// A private connection to the system or the session D-Bus, for the few questions the helper asks
// the desktop. Calls block for at most a short time; the connection is made on first use, made
// again after it was lost, and never ends the process. Main thread only.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct DBusConnection;
struct DBusMessage;

namespace corvane::input {

enum class BusKind { System, Session };

struct BusError {
    std::string name;
    std::string message;
};

struct MessageUnref {
    void operator()(DBusMessage* message) const;
};
using BusMessage = std::unique_ptr<DBusMessage, MessageUnref>;

// The reply of a method call, or its error.
using BusReply = std::variant<BusMessage, BusError>;

using BusArgument = std::variant<std::uint32_t, std::string>;

struct BusCall {
    const char* service;
    std::string path;
    const char* interface;
    const char* method;
    std::vector<BusArgument> arguments;
};

class BusConnection {
public:
    BusConnection(BusKind kind, std::chrono::milliseconds replyTimeout);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    BusReply call(const BusCall& call);
    // org.freedesktop.DBus.Properties.Get of one property; the reply holds the variant.
    BusReply get_property(const char* service, const std::string& path, const char* interface,
                          const char* property);

private:
    // The connection, or why there is none.
    std::variant<DBusConnection*, BusError> connect();
    // Authenticates and says hello to the bus; the error when that fails or takes too long.
    std::optional<BusError> greet(DBusConnection* connection);
    void drop();

    BusKind kind_;
    int timeoutMs_;
    DBusConnection* connection_ = nullptr;
};

// What reader makes of a reply, or the reply's error.
template <typename T>
std::variant<T, BusError> read_reply(BusReply reply, std::variant<T, BusError> (*reader)(DBusMessage*)) {
    if (auto* error = std::get_if<BusError>(&reply)) {
        return std::move(*error);
    }
    return reader(std::get<BusMessage>(reply).get());
}

// The boolean inside the variant of a Properties.Get reply.
std::variant<bool, BusError> variant_boolean(DBusMessage* reply);
// The single boolean of a method reply.
std::variant<bool, BusError> reply_boolean(DBusMessage* reply);
// The single object path of a method reply.
std::variant<std::string, BusError> reply_object_path(DBusMessage* reply);
// The object path of the (string, object path) structure inside the variant of a Properties.Get
// reply.
std::variant<std::string, BusError> variant_struct_object_path(DBusMessage* reply);

}  // namespace corvane::input
