#pragma once
// /v1/auth/... and /v1/account: the sign-in configuration, e-mail and two-step sign-in, the
// account's devices, sign-out and account deletion.
#include "accounts/AccountAuth.h"
#include "accounts/AccountOperations.h"
#include "accounts/EmailSignIn.h"
#include "announcements/Announcements.h"
#include "config/ServiceConfig.h"
#include "http/Router.h"

namespace corvane::service {

void addAuthRoutes(Router& router, EmailSignIn& signIn, AccountOperations& operations,
                   AccountAuth& accountAuth, Announcements& announcements, const ServiceConfig& config);

}  // namespace corvane::service
