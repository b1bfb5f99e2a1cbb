#include "rest/auth_routes.h"

namespace corvane::service {

namespace {
const char* accountsModeName(AccountsMode mode) {
    switch (mode) {
        case AccountsMode::Optional:
            return "optional";
        case AccountsMode::Required:
            return "required";
        case AccountsMode::Off:
            break;
    }
    return "off";
}
}  // namespace

void addAuthRoutes(Router& router, EmailSignIn& signIn, AccountOperations& operations,
                   AccountAuth& accountAuth, Announcements& announcements, const ServiceConfig& config) {
    router.add("GET", "/v1/auth/config", [&](const RestRequest&, const PathParams&) {
        Json answer = {{"accounts", accountsModeName(config.accounts)},
                       {"codeLength", config.limits.codeLength},
                       {"codeTTLSeconds", config.limits.codeTtlMs / 1000}};
        if (auto announcement = announcements.current()) {
            answer["announcement"] = *announcement;
        }
        return RestReply::ok(std::move(answer));
    });
    router.add("POST", "/v1/auth/email/start", [&](const RestRequest& request, const PathParams&) {
        return RestReply::ok(signIn.start(request.body(), request.remoteAddress));
    });
    router.add("POST", "/v1/auth/email/verify", [&](const RestRequest& request, const PathParams&) {
        return RestReply::ok(signIn.verify(request.body()));
    });
    router.add("POST", "/v1/auth/two-step/verify", [&](const RestRequest& request, const PathParams&) {
        return RestReply::ok(signIn.verifyTwoStep(request.body()));
    });
    router.add("GET", "/v1/auth/me", [&](const RestRequest& request, const PathParams&) {
        return RestReply::ok(operations.me(accountAuth.require(request.authorization)));
    });
    router.add("POST", "/v1/auth/sign-out", [&](const RestRequest& request, const PathParams&) {
        return RestReply::ok(operations.signOut(accountAuth.require(request.authorization), request.body()));
    });
    router.add("POST", "/v1/account/deletion-code", [&](const RestRequest& request, const PathParams&) {
        return RestReply::ok(operations.deletionCode(accountAuth.require(request.authorization)));
    });
    router.add("DELETE", "/v1/account", [&](const RestRequest& request, const PathParams&) {
        return RestReply::ok(
            operations.deleteAccount(accountAuth.require(request.authorization), request.body()));
    });
}

}  // namespace corvane::service
