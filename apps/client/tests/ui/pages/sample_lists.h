#pragma once
// An address book and a session history as the service lists them, for the pages' tests and
// pictures: desks online, offline and of another status; a session this desk controlled and one
// it declined as host, with an entry that is not a map between them.
#include <nlohmann/json.hpp>

namespace corvane::testing {

using Json = nlohmann::ordered_json;

inline const Json kBook = Json::array({
    Json{{"id", "1"}, {"publicId", "111222333"}, {"name", "Studio"}, {"status", "online"}},
    Json{{"id", "2"}, {"publicId", "444555666"}, {"name", "Laptop"}, {"status", "offline"}},
    Json{{"id", "3"}, {"publicId", "777888999"}, {"name", "Old box"}, {"status", "retired"}},
});

inline const Json kHistory = Json::array({
    Json{{"hostDeviceId", "h"},
         {"controllerDeviceId", "me"},
         {"hostName", "Studio"},
         {"controllerName", "Here"},
         {"hostPublicId", "111222333"},
         {"mode", "unattended"},
         {"state", "ended"},
         {"createdAt", "2024-03-05T10:00:00Z"},
         {"connectedAt", "2024-03-05T10:00:00Z"},
         {"endedAt", "2024-03-05T11:02:05Z"}},
    "not a map",
    Json{{"hostDeviceId", "me"},
         {"controllerDeviceId", "c"},
         {"hostName", "Here"},
         {"controllerName", "Visitor"},
         {"controllerPublicId", "444555666"},
         {"mode", "attended"},
         {"state", "rejected"},
         {"createdAt", "2024-03-05T09:00:00Z"}},
});

}  // namespace corvane::testing
