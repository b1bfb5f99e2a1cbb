# The unattended dialogs: the controller's sign-in prompts, and the host's consent, password and
# authenticator dialogs with the settings' unattended panel.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/unattended_dialog_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/dialog_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/sign_in_password_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/sign_in_code_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/sign_in_roads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/consent_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/unattended_consent_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/password_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/totp_setup_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/unattended_panel_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/sign_in_attempt_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/screen_choice_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/trusted_device_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/credential_capabilities.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/files_still_ask_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/trusted_devices_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/sign_in_attempts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/plain_confirmation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/screen_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/unattended/unattended_panel.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(unattended_dialog_rules_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/unattended/unattended_dialog_rules_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM ui_tests)
  corvane_add_test(unattended_settings_rules_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/unattended/unattended_settings_rules_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM ui_tests)
  corvane_add_test(unattended_panel_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/unattended/unattended_panel_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_add_test(unattended_dialogs_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/unattended/unattended_dialogs_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests)
endif()
