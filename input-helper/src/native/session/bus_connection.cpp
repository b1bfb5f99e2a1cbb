#include "native/session/bus_connection.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

namespace corvane::input {
namespace {

constexpr char kNoBus[] = "org.freedesktop.DBus.Error.FileNotFound";
constexpr char kWrongShape[] = "org.freedesktop.DBus.Error.InvalidSignature";

struct ScopedError {
    DBusError error;
    ScopedError() { dbus_error_init(&error); }
    ~ScopedError() { dbus_error_free(&error); }
    BusError take() const {
        return BusError{error.name != nullptr ? error.name : "org.freedesktop.DBus.Error.Failed",
                        error.message != nullptr ? error.message : ""};
    }
};

// The bus's address, or none when this desktop has no such bus. The session bus is never started
// on demand: a helper must not leave a bus daemon behind where there was none.
std::optional<std::string> bus_address(BusKind kind) {
    const char* variable = kind == BusKind::System ? "DBUS_SYSTEM_BUS_ADDRESS" : "DBUS_SESSION_BUS_ADDRESS";
    if (const char* address = std::getenv(variable); address != nullptr && *address != '\0') {
        return std::string(address);
    }
    if (kind == BusKind::System) {
        return std::string("unix:path=/run/dbus/system_bus_socket");
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') {
        return std::nullopt;
    }
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) {
        return std::nullopt;
    }
    return "unix:path=" + socket;
}

BusError wrong_shape(const char* what) {
    return BusError{kWrongShape, std::string("the reply holds no ") + what};
}

// Steps into the variant of a Properties.Get reply.
std::variant<DBusMessageIter, BusError> variant_of(DBusMessage* reply) {
    DBusMessageIter top;
    if (!dbus_message_iter_init(reply, &top) || dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT) {
        return wrong_shape("variant");
    }
    DBusMessageIter inner;
    dbus_message_iter_recurse(&top, &inner);
    return inner;
}

std::variant<bool, BusError> boolean_at(DBusMessageIter& iter) {
    if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_BOOLEAN) {
        return wrong_shape("boolean");
    }
    dbus_bool_t value = FALSE;
    dbus_message_iter_get_basic(&iter, &value);
    return value != FALSE;
}

std::variant<std::string, BusError> object_path_at(DBusMessageIter& iter) {
    if (dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_OBJECT_PATH) {
        return wrong_shape("object path");
    }
    const char* value = nullptr;
    dbus_message_iter_get_basic(&iter, &value);
    return std::string(value);
}

}  // namespace

void MessageUnref::operator()(DBusMessage* message) const {
    dbus_message_unref(message);
}

BusConnection::BusConnection(BusKind kind, std::chrono::milliseconds replyTimeout)
    : kind_(kind), timeoutMs_(static_cast<int>(replyTimeout.count())) {}

BusConnection::~BusConnection() {
    drop();
}

void BusConnection::drop() {
    if (connection_ != nullptr) {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
        connection_ = nullptr;
    }
}

std::optional<BusError> BusConnection::greet(DBusConnection* connection) {
    // libdbus waits for the bus's side of the authentication without any limit, so it is driven
    // here under the same short wait as every call.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    while (!dbus_connection_get_is_authenticated(connection)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !dbus_connection_get_is_connected(connection)) {
            return BusError{DBUS_ERROR_NO_REPLY, "the bus did not complete the authentication"};
        }
        dbus_connection_read_write(connection, static_cast<int>(left.count()));
    }
    BusMessage hello(
        dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
    if (!hello) {
        return BusError{DBUS_ERROR_NO_MEMORY, "cannot build the greeting"};
    }
    ScopedError error;
    DBusMessage* greeted =
        dbus_connection_send_with_reply_and_block(connection, hello.get(), timeoutMs_, &error.error);
    if (greeted == nullptr) {
        return error.take();
    }
    dbus_message_unref(greeted);
    return std::nullopt;
}

std::variant<DBusConnection*, BusError> BusConnection::connect() {
    if (connection_ != nullptr && dbus_connection_get_is_connected(connection_)) {
        return connection_;
    }
    drop();
    const std::optional<std::string> address = bus_address(kind_);
    if (!address) {
        return BusError{kNoBus, "no session bus"};
    }
    ScopedError error;
    DBusConnection* connection = dbus_connection_open_private(address->c_str(), &error.error);
    if (connection == nullptr) {
        return error.take();
    }
    // A bus that goes away must not take the helper with it.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    if (auto failure = greet(connection)) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return *failure;
    }
    connection_ = connection;
    return connection_;
}

BusReply BusConnection::call(const BusCall& call) {
    auto connected = connect();
    if (auto* error = std::get_if<BusError>(&connected)) {
        return *error;
    }
    BusMessage message(
        dbus_message_new_method_call(call.service, call.path.c_str(), call.interface, call.method));
    if (!message) {
        return BusError{"org.freedesktop.DBus.Error.NoMemory", "cannot build the call"};
    }
    DBusMessageIter arguments;
    dbus_message_iter_init_append(message.get(), &arguments);
    for (const BusArgument& argument : call.arguments) {
        if (const auto* number = std::get_if<std::uint32_t>(&argument)) {
            const dbus_uint32_t value = *number;
            dbus_message_iter_append_basic(&arguments, DBUS_TYPE_UINT32, &value);
        } else {
            const char* text = std::get<std::string>(argument).c_str();
            dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &text);
        }
    }
    ScopedError error;
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(std::get<DBusConnection*>(connected),
                                                                   message.get(), timeoutMs_, &error.error);
    // Nothing else is awaited on this connection: what came besides the reply is let go.
    while (dbus_connection_dispatch(std::get<DBusConnection*>(connected)) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    if (reply == nullptr) {
        return error.take();
    }
    return BusMessage(reply);
}

BusReply BusConnection::get_property(const char* service, const std::string& path, const char* interface,
                                     const char* property) {
    return call(BusCall{service,
                        path,
                        "org.freedesktop.DBus.Properties",
                        "Get",
                        {std::string(interface), std::string(property)}});
}

std::variant<bool, BusError> variant_boolean(DBusMessage* reply) {
    auto inner = variant_of(reply);
    if (auto* error = std::get_if<BusError>(&inner)) {
        return *error;
    }
    return boolean_at(std::get<DBusMessageIter>(inner));
}

std::variant<bool, BusError> reply_boolean(DBusMessage* reply) {
    DBusMessageIter top;
    if (!dbus_message_iter_init(reply, &top)) {
        return wrong_shape("boolean");
    }
    return boolean_at(top);
}

std::variant<std::string, BusError> reply_object_path(DBusMessage* reply) {
    DBusMessageIter top;
    if (!dbus_message_iter_init(reply, &top)) {
        return wrong_shape("object path");
    }
    return object_path_at(top);
}

std::variant<std::string, BusError> variant_struct_object_path(DBusMessage* reply) {
    auto inner = variant_of(reply);
    if (auto* error = std::get_if<BusError>(&inner)) {
        return *error;
    }
    DBusMessageIter& value = std::get<DBusMessageIter>(inner);
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_STRUCT) {
        return wrong_shape("structure");
    }
    DBusMessageIter member;
    dbus_message_iter_recurse(&value, &member);
    if (!dbus_message_iter_next(&member)) {
        return wrong_shape("object path");
    }
    return object_path_at(member);
}

}  // namespace corvane::input
