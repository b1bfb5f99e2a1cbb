#include "x11/fake_desktop_bus.h"

#include <dbus/dbus.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

namespace corvane::input::testing {
namespace {

constexpr char kLogind[] = "org.freedesktop.login1";
constexpr char kScreenSaver[] = "org.freedesktop.ScreenSaver";

// Anyone may own and call anything; no service is ever started on demand.
constexpr char kConfig[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

void append_variant(DBusMessage* reply, int type, const void* value) {
    DBusMessageIter top;
    DBusMessageIter variant;
    const char signature[2] = {static_cast<char>(type), '\0'};
    dbus_message_iter_init_append(reply, &top);
    dbus_message_iter_open_container(&top, DBUS_TYPE_VARIANT, signature, &variant);
    dbus_message_iter_append_basic(&variant, type, value);
    dbus_message_iter_close_container(&top, &variant);
}

// The (session id, object path) structure of logind's User.Display property.
void append_display(DBusMessage* reply, const std::string& path) {
    DBusMessageIter top;
    DBusMessageIter variant;
    DBusMessageIter structure;
    const char* id = path == "/" ? "" : "c2";
    const char* object = path.c_str();
    dbus_message_iter_init_append(reply, &top);
    dbus_message_iter_open_container(&top, DBUS_TYPE_VARIANT, "(so)", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_STRUCT, nullptr, &structure);
    dbus_message_iter_append_basic(&structure, DBUS_TYPE_STRING, &id);
    dbus_message_iter_append_basic(&structure, DBUS_TYPE_OBJECT_PATH, &object);
    dbus_message_iter_close_container(&variant, &structure);
    dbus_message_iter_close_container(&top, &variant);
}

DBusHandlerResult filter(DBusConnection*, DBusMessage* message, void* self) {
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    auto* bus = static_cast<FakeDesktopBus*>(self);
    return bus->answer_call(message) ? DBUS_HANDLER_RESULT_HANDLED : DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

}  // namespace

FakeDesktopBus::FakeDesktopBus(std::optional<FakeLogind> logind, std::optional<FakeScreenSaver> screenSaver)
    : logind_(std::move(logind)), screenSaver_(std::move(screenSaver)) {
    char directory[] = "/tmp/corvane-bus-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        return;
    }
    configPath_ = std::string(directory) + "/bus.conf";
    std::ofstream(configPath_) << kConfig;
    daemon_.emplace(std::vector<std::string>{"dbus-daemon", "--nofork", "--config-file=" + configPath_,
                                             "--print-address=1"});
    const auto address = daemon_->read_line();
    if (!address) {
        return;
    }
    address_ = *address;
    DBusError error;
    dbus_error_init(&error);
    connection_ = dbus_connection_open_private(address_.c_str(), &error);
    if (connection_ == nullptr || !dbus_bus_register(connection_, &error)) {
        dbus_error_free(&error);
        return;
    }
    dbus_connection_set_exit_on_disconnect(connection_, FALSE);
    for (const auto& [wanted, name] :
         {std::pair{logind_.has_value(), kLogind}, std::pair{screenSaver_.has_value(), kScreenSaver}}) {
        if (wanted && dbus_bus_request_name(connection_, name, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
                          DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
            dbus_error_free(&error);
            return;
        }
    }
    dbus_connection_add_filter(connection_, filter, this, nullptr);
    ready_ = true;
    server_ = std::thread([this] { serve(); });
}

FakeDesktopBus::~FakeDesktopBus() {
    stop_ = true;
    if (server_.joinable()) {
        server_.join();
    }
    if (connection_ != nullptr) {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }
    if (daemon_ && daemon_->pid() > 0) {
        kill(daemon_->pid(), SIGTERM);
        daemon_->stop();
    }
    if (!configPath_.empty()) {
        unlink(configPath_.c_str());
        rmdir(configPath_.substr(0, configPath_.rfind('/')).c_str());
    }
}

void FakeDesktopBus::set_locked(bool locked) {
    const std::lock_guard lock(mutex_);
    if (logind_) {
        logind_->locked = locked;
    }
    if (screenSaver_) {
        screenSaver_->active = locked;
    }
}

void FakeDesktopBus::serve() {
    while (!stop_ && dbus_connection_read_write_dispatch(connection_, 50)) {
    }
}

bool FakeDesktopBus::answer_call(DBusMessage* call) {
    const std::lock_guard lock(mutex_);
    const char* destination = dbus_message_get_destination(call);
    const char* member = dbus_message_get_member(call);
    if (destination == nullptr || member == nullptr) {
        return false;
    }
    DBusMessage* reply = nullptr;
    if (logind_ && std::strcmp(destination, kLogind) == 0) {
        if (logind_->silent) {
            return true;
        }
        if (logind_->error) {
            reply = dbus_message_new_error(call, logind_->error->c_str(), "not for you");
        } else if (std::strcmp(member, "GetSessionByPID") == 0) {
            if (logind_->ownSession) {
                reply = dbus_message_new_method_return(call);
                const char* path = logind_->ownSession->c_str();
                dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
            } else {
                reply = dbus_message_new_error(call, "org.freedesktop.login1.NoSessionForPID",
                                               "PID does not belong to any known session");
            }
        } else if (std::strcmp(member, "GetUser") == 0) {
            reply = dbus_message_new_method_return(call);
            const char* path = "/org/freedesktop/login1/user/_0";
            dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
        } else if (std::strcmp(member, "Get") == 0) {
            const char* interface = nullptr;
            const char* property = nullptr;
            dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                  DBUS_TYPE_INVALID);
            reply = dbus_message_new_method_return(call);
            if (property != nullptr && std::strcmp(property, "Display") == 0) {
                append_display(reply, logind_->displaySession);
            } else {
                const dbus_bool_t locked = logind_->locked ? TRUE : FALSE;
                append_variant(reply, DBUS_TYPE_BOOLEAN, &locked);
            }
        }
    } else if (screenSaver_ && std::strcmp(destination, kScreenSaver) == 0) {
        if (std::strcmp(member, "GetActive") == 0 && screenSaver_->answersActive) {
            reply = dbus_message_new_method_return(call);
            const dbus_bool_t active = screenSaver_->active ? TRUE : FALSE;
            dbus_message_append_args(reply, DBUS_TYPE_BOOLEAN, &active, DBUS_TYPE_INVALID);
        } else {
            reply = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
        }
    }
    if (reply == nullptr) {
        return false;
    }
    dbus_connection_send(connection_, reply, nullptr);
    dbus_message_unref(reply);
    return true;
}

BusEnvironment::BusEnvironment(const std::string& address) {
    for (auto [name, saved] :
         {std::pair{"DBUS_SYSTEM_BUS_ADDRESS", &system_}, std::pair{"DBUS_SESSION_BUS_ADDRESS", &session_}}) {
        if (const char* value = getenv(name)) {
            *saved = value;
        }
        setenv(name, address.c_str(), 1);
    }
}

BusEnvironment::~BusEnvironment() {
    for (auto [name, saved] :
         {std::pair{"DBUS_SYSTEM_BUS_ADDRESS", &system_}, std::pair{"DBUS_SESSION_BUS_ADDRESS", &session_}}) {
        if (*saved) {
            setenv(name, (*saved)->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
}

}  // namespace corvane::input::testing
