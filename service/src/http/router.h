#pragma once
// Method and path dispatch. A pattern is a path whose "{}" segments match any one segment and are
// handed to the handler in order. An unknown path answers 404, a known path with another method 405,
// and anything a handler throws becomes an error answer: nothing a request does can stop the service.
#include <functional>
#include <string>
#include <vector>

#include "http/rest_types.h"

namespace corvane::service {

using PathParams = std::vector<std::string>;
using RestHandler = std::function<RestReply(const RestRequest&, const PathParams&)>;

class Router {
public:
    void add(std::string method, const std::string& pattern, RestHandler handler);
    // Runs before every handler; may throw to refuse the request.
    void setGate(std::function<void(const RestRequest&)> gate);
    RestReply dispatch(const RestRequest& request) const;

private:
    struct Route {
        std::string method;
        std::vector<std::string> pattern;
        RestHandler handler;
    };
    static bool matches(const std::vector<std::string>& pattern, const std::vector<std::string>& segments,
                        PathParams& params);

    std::vector<Route> routes_;
    std::function<void(const RestRequest&)> gate_;
};

std::vector<std::string> splitPath(const std::string& path);

}  // namespace corvane::service
