#pragma once
// /v1/auth/... and /v1/account: the sign-in configuration, e-mail and two-step sign-in, the
// account's devices, sign-out and account deletion.
#include "accounts/account_auth.h"
#include "accounts/account_operations.h"
#include "accounts/email_sign_in.h"
#include "announcements/announcements.h"
#include "config/service_config.h"
#include "http/router.h"

namespace corvane::service {

void addAuthRoutes(Router& router, EmailSignIn& signIn, AccountOperations& operations,
                   AccountAuth& accountAuth, Announcements& announcements, const ServiceConfig& config);

}  // namespace corvane::service
