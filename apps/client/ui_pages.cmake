# The Devices, History and Settings pages, the sign-in and account screens and their dialogs.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/history_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/devices_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/save_desk_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/settings_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/server_address.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/server_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/settings_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/this_desk_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/capabilities_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/inactivity_setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/general_settings_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/privacy_settings_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/settings_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/save_desk_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/remove_desk_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/devices_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/history_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/history_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/sign_in_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/sign_in_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/account_panel_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/account_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/delete_account_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/delete_account_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/sign_out_confirmation.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(ui_pages_rules_test SOURCES tests/ui/pages/history_view_test.cpp
    tests/ui/pages/devices_view_test.cpp tests/ui/pages/settings_view_test.cpp tests/ui/pages/sign_in_rules_test.cpp
    tests/ui/pages/account_panel_rules_test.cpp tests/ui/pages/delete_account_rules_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM ui_tests)
  corvane_add_test(ui_devices_history_test SOURCES tests/ui/pages/devices_history_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests
    INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_add_test(ui_settings_page_test SOURCES tests/ui/pages/settings_page_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests
    INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_add_test(ui_sign_in_road_test SOURCES tests/ui/pages/sign_in_road_test.cpp
    LIBS corvane_app_core corvane_service_core corvane_testing Qt6::Test LABELS "ui;client" TIMEOUT 120
    PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_add_test(ui_account_screens_test SOURCES tests/ui/pages/account_screens_test.cpp
    LIBS corvane_app_core corvane_service_core corvane_testing Qt6::Test LABELS "ui;client" TIMEOUT 120
    PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_add_test(ui_account_road_test SOURCES tests/ui/pages/account_road_test.cpp
    LIBS corvane_app_core corvane_service_core corvane_testing Qt6::Test LABELS "ui;client" TIMEOUT 180
    PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_add_test(ui_sign_in_view_test SOURCES tests/ui/pages/sign_in_view_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests
    INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests)
endif()
if(CORVANE_BUILD_TESTS)
  # Pictures of the pages and their dialogs (scripts/screenshots.sh); not a test.
  add_executable(ui_pages_screenshots tests/ui/pages/pages_screenshots.cpp tests/ui/pages/button_states_scene.cpp)
  target_link_libraries(ui_pages_screenshots PRIVATE corvane_app_core corvane_service_core corvane_testing Qt6::Test)
  target_include_directories(ui_pages_screenshots PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_screenshot_program(ui_pages_screenshots)
endif()
