# Unattended access: credentials and the device identity, the policy and its lock-outs, the
# sign-in protocol and the host's authenticator, and the controller's answers.
find_package(OpenSSL 3 REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Concurrent)
find_library(CORVANE_ARGON2 argon2 REQUIRED)
find_path(CORVANE_ARGON2_INCLUDE argon2.h REQUIRED)

target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/encoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/iso_time.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/totp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/password_hash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/trusted_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/device_identity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/transcript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/connection_transcript.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/policy.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/lockout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/unattended_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/admission.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/auth_exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/auth_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/authenticator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/controller_sign_in.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/settings_changes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/login_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/authenticated_reports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/unattended_grant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/unattended_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_client_unattended_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_client_unattended_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/saving_steps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/unattended_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/unattended_changes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/unattended_controller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/unattended_host.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/unattended_host_sign_in.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/unattended/unattended_host_enroll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_client_unattended_settings.cpp
)
target_include_directories(corvane_app_core PRIVATE ${CORVANE_ARGON2_INCLUDE})
target_link_libraries(corvane_app_core PUBLIC OpenSSL::Crypto Qt6::Concurrent ${CORVANE_ARGON2})

if(CORVANE_BUILD_TESTS)
  corvane_add_test(unattended_credentials_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/credentials_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/transcript_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;unattended" PROGRAM client_tests
    DEFINITIONS CORVANE_SDP_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/tests/rtc/fixtures")
  corvane_add_test(unattended_policy_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/policy_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/lockout_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;unattended" PROGRAM client_tests)
  corvane_add_test(unattended_settings_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/settings_rules_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/settings_operations_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/settings_component_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/stand_in_autostart.h
    LIBS corvane_app_core corvane_testing LABELS "unit;unattended" PROGRAM client_tests)
  corvane_add_test(unattended_sign_in_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/sign_in_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/controller_component_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/host_component_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/stand_in_autostart.h
    LIBS corvane_app_core corvane_testing LABELS "unit;unattended" PROGRAM client_tests)
  if(TARGET corvane_service_core)
    corvane_add_test(unattended_sessions_test
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/unattended/unattended_sessions_test.cpp
      LIBS corvane_app_core corvane_service_core corvane_testing LABELS "e2e;rtc;unattended" TIMEOUT 300 PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests OWN_HARNESS)
  endif()
endif()
