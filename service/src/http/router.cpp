#include "http/router.h"

#include <QDebug>

namespace corvane::service {

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            segments.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return segments;
}

void Router::add(std::string method, const std::string& pattern, RestHandler handler) {
    routes_.push_back({std::move(method), splitPath(pattern), std::move(handler)});
}

void Router::setGate(std::function<void(const RestRequest&)> gate) {
    gate_ = std::move(gate);
}

bool Router::matches(const std::vector<std::string>& pattern, const std::vector<std::string>& segments,
                     PathParams& params) {
    if (pattern.size() != segments.size()) {
        return false;
    }
    params.clear();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == "{}") {
            params.push_back(segments[i]);
        } else if (pattern[i] != segments[i]) {
            return false;
        }
    }
    return true;
}

RestReply Router::dispatch(const RestRequest& request) const {
    try {
        bool pathKnown = false;
        PathParams params;
        for (const auto& route : routes_) {
            if (!matches(route.pattern, request.segments, params)) {
                continue;
            }
            pathKnown = true;
            if (route.method == request.method) {
                if (gate_) {
                    gate_(request);
                }
                return route.handler(request, params);
            }
        }
        if (pathKnown) {
            throw ApiError(405, code::kMethodNotAllowed, "This path does not take " + request.method);
        }
        throw ApiError(404, code::kNotFound, "No such path");
    } catch (const ApiError& error) {
        return RestReply::fromError(error);
    } catch (const std::exception& failure) {
        qWarning().noquote() << "request failed:" << QString::fromStdString(request.method) << failure.what();
        return RestReply::fromError(ApiError(500, code::kInternal, "The service failed to answer"));
    }
}

}  // namespace corvane::service
