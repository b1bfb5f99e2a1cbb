# The session screens: the session page with the remote view, and the session toolbar.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/surface_geometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/surface_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/surface_port.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/video_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/remote_surface.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/toolbar_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/chat_attention.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/toolbar_port.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/flow_row.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/session_toolbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/session_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/session_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/return_to_session_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/remote_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/keyboard_port.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/remote_keyboard_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/screenshot_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/screenshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/fullscreen_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/fullscreen_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/fullscreen_handle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/fullscreen_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/fullscreen_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/fullscreen_glue.cpp
)
if(CORVANE_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  set(ui_session_tests ${CMAKE_CURRENT_LIST_DIR}/tests/ui/session)
  corvane_add_test(session_view_rules_test
    SOURCES ${ui_session_tests}/surface_geometry_test.cpp ${ui_session_tests}/toolbar_rules_test.cpp
      ${ui_session_tests}/fullscreen_rules_test.cpp ${ui_session_tests}/screenshot_rules_test.cpp
    LIBS corvane_app_core LABELS "unit;ui" PROGRAM ui_tests)
  corvane_add_test(remote_surface_test
    SOURCES ${ui_session_tests}/remote_surface_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_add_test(session_toolbar_test
    SOURCES ${ui_session_tests}/session_toolbar_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests)
  corvane_add_test(remote_keyboard_test
    SOURCES ${ui_session_tests}/remote_keyboard_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR})
  corvane_add_test(screenshot_test
    SOURCES ${ui_session_tests}/screenshot_test.cpp
    LIBS corvane_app_core corvane_testing LABELS ui PROGRAM ui_tests)
  corvane_add_test(fullscreen_view_test
    SOURCES ${ui_session_tests}/fullscreen_view_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR})
  # The toolbar in a real window on an X screen of its own, measured as a person sees it.
  corvane_add_test(toolbar_window_test
    SOURCES ${ui_session_tests}/toolbar_window_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR} OWN_HARNESS)
  corvane_add_test(session_page_test
    SOURCES ${ui_session_tests}/session_page_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests)
endif()
# The session tab strip's rules.
target_sources(corvane_app_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/src/ui/tabs/tab_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/tabs/tab_facts.cpp ${CMAKE_CURRENT_LIST_DIR}/src/ui/tabs/session_tabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/tabs/tab_chip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/tabs/new_session_dialog.cpp ${CMAKE_CURRENT_LIST_DIR}/src/ui/tabs/tab_status_page.cpp)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(tab_rules_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/tabs/tab_rules_test.cpp
    LIBS corvane_app_core LABELS "unit;ui" PROGRAM ui_tests)
  corvane_add_test(session_tabs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/tabs/session_tabs_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ui/tabs/new_session_dialog_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR})
endif()
