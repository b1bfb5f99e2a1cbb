#include "admin/admin_routes.h"

#include "protocol/body_reader.h"
#include "service.h"
#include "util/iso_time.h"

namespace corvane::service {

namespace {

RestReply deskAction(bool done) {
    if (!done) {
        throw ApiError(404, code::kNotFound, "No such desk");
    }
    return RestReply::ok(Json::object());
}

}  // namespace

void addAdminRoutes(Router& router, Service& service) {
    router.add("GET", "/admin/status", [&](const RestRequest&, const PathParams&) {
        return RestReply::ok(
            {{"desksOnline", service.desksOnline()}, {"liveSessions", service.liveSessions()}});
    });
    router.add("GET", "/admin/outbox", [&](const RestRequest& request, const PathParams&) {
        Json entries = Json::array();
        for (const auto& entry : service.outbox(request.queryValue(QStringLiteral("email")))) {
            entries.push_back({{"at", isoTime(entry.at)},
                               {"email", entry.email},
                               {"purpose", entry.purpose},
                               {"code", entry.code}});
        }
        return RestReply::ok({{"entries", std::move(entries)}});
    });
    router.add("PUT", "/admin/announcement", [&](const RestRequest& request, const PathParams&) {
        service.setAnnouncement(request.body());
        return RestReply::ok(Json::object());
    });
    router.add("PUT", "/admin/releases", [&](const RestRequest& request, const PathParams&) {
        service.setReleases(request.body());
        return RestReply::ok(Json::object());
    });
    router.add("DELETE", "/admin/announcement", [&](const RestRequest&, const PathParams&) {
        service.clearAnnouncement();
        return RestReply::ok(Json::object());
    });
    router.add("POST", "/admin/accounts/two-step", [&](const RestRequest& request, const PathParams&) {
        const TwoStepSetup setup = service.enableTwoStep(BodyReader(request.body()).text("email", 320));
        return RestReply::ok({{"secret", setup.secretBase32}, {"recoveryCodes", setup.recoveryCodes}});
    });
    router.add("POST", "/admin/desks/{}/drop", [&](const RestRequest&, const PathParams& path) {
        return deskAction(service.dropDesk(path[0]));
    });
    router.add("POST", "/admin/desks/{}/block", [&](const RestRequest&, const PathParams& path) {
        return deskAction(service.blockDesk(path[0]));
    });
    router.add("POST", "/admin/desks/{}/unblock", [&](const RestRequest&, const PathParams& path) {
        return deskAction(service.unblockDesk(path[0]));
    });
    router.add("POST", "/admin/desks/{}/sign-out", [&](const RestRequest&, const PathParams& path) {
        return deskAction(service.signOutDesk(path[0]));
    });
    router.add("POST", "/admin/restart", [&](const RestRequest&, const PathParams&) {
        service.restart();
        return RestReply::ok(Json::object());
    });
    router.add("PUT", "/admin/faults", [&](const RestRequest& request, const PathParams&) {
        const Json body = request.body();
        const BodyReader fields(body);
        if (fields.has("answerDelayMs")) {
            auto delay = corvane::json::integer(body, "answerDelayMs");
            if (!delay || *delay < 0 || *delay > 60'000) {
                throw invalidField("answerDelayMs");
            }
            service.setAnswerDelay(static_cast<int>(*delay));
        }
        if (auto mail = fields.optionalBoolean("mailUnavailable")) {
            service.setMailUnavailable(*mail);
        }
        if (fields.has("refusals")) {
            const Json& list = *corvane::json::member(body, "refusals");
            if (!list.is_array() || list.size() > 32) {
                throw invalidField("refusals");
            }
            std::vector<Refusal> refusals;
            for (const auto& entry : list) {
                refusals.push_back(readRefusal(entry));
            }
            service.setRefusals(std::move(refusals));
        }
        return RestReply::ok(Json::object());
    });
}

}  // namespace corvane::service
