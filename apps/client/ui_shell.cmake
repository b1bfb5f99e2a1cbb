# The main window: shared screen elements, the shell's state and frame, and the pages.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/text_formats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/desk_id_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/countdown_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/labelled_icon_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/spaced_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/line_icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/icon_cache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/reader_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/named_focus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/focus_refuge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/wheel_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/segment_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/menu_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/scroll_area_accessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/window_menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/fingerprint_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/vertical_scroll_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/keyboard_back_chord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/theme/text_role.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/buttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/text_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/chat_bubble.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/elided_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/dialog_guards.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/dialog_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/dialog_opener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/shell/hub_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/shell/shell_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/shell/shell_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/shell/page_frame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/shell/navigation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/shell/snack_bar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/shell/error_banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/shell/announcements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/home_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/host_status.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/this_desk_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/connect_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/connect_wake_help.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/pages/home_page.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/shell/main_screens.cpp
)
if(CORVANE_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  corvane_add_test(ui_elements_rules_test SOURCES tests/ui/elements/text_formats_test.cpp
    tests/ui/elements/desk_id_input_rules_test.cpp LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM ui_tests)
  corvane_add_test(ui_elements_test SOURCES tests/ui/elements/elements_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR})
  corvane_add_test(ui_shell_rules_test SOURCES tests/ui/shell/shell_texts_test.cpp
    tests/ui/shell/announcements_test.cpp tests/ui/pages/home_view_test.cpp LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM ui_tests)
  corvane_add_test(ui_home_panels_test SOURCES tests/ui/pages/home_panels_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR})
  corvane_add_test(ui_main_window_test SOURCES tests/ui/shell/main_window_test.cpp
    tests/ui/shell/snack_bar_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR})
  corvane_add_test(ui_palette_contrast_test SOURCES tests/ui/shell/palette_contrast_test.cpp
    tests/ui/shell/control_contrast_test.cpp
    LIBS corvane_app_core corvane_testing LABELS ui PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR})
  corvane_add_test(ui_wheel_guard_test SOURCES tests/ui/shell/wheel_guard_test.cpp
    LIBS corvane_app_core corvane_testing LABELS ui PROGRAM ui_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR})
  if(TARGET corvane_service_core)
    corvane_add_test(ui_connect_road_test SOURCES tests/ui/shell/connect_road_test.cpp
      LIBS corvane_app_core corvane_service_core corvane_testing Qt6::Test LABELS "ui;client" TIMEOUT 120 PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR} OWN_HARNESS)
    # Pictures of named states of the main window (scripts/screenshots.sh); not a test.
    add_executable(ui_screenshots tests/ui/shell/screenshots.cpp tests/ui/shell/session_scenes.cpp
      tests/ui/shell/inactivity_scenes.cpp tests/ui/shell/unattended_scenes.cpp)
    target_link_libraries(ui_screenshots PRIVATE corvane_app_core corvane_service_core corvane_testing Qt6::Test)
    target_include_directories(ui_screenshots PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests)
    corvane_screenshot_program(ui_screenshots)
    if(TARGET corvane-input)
      target_compile_definitions(ui_screenshots PRIVATE CORVANE_INPUT_BINARY="$<TARGET_FILE:corvane-input>")
      add_dependencies(ui_screenshots corvane-input)
    endif()
    # Two main windows end to end: real peer connections, the real input helper and an X client on
    # a display of the test's own.
    if(TARGET corvane-input AND TARGET x_event_recorder)
      # The second host of the tab road, a process of its own: a process captures one screen at a time.
      add_executable(host_desk tests/support/host_desk_main.cpp)
      target_link_libraries(host_desk PRIVATE corvane_app_core)
      corvane_test_code(host_desk)
      corvane_add_test(ui_session_road_test SOURCES tests/ui/shell/session_road_test.cpp
        LIBS corvane_app_core corvane_service_core corvane_testing Qt6::Test LABELS "ui;e2e;session" TIMEOUT 240 PROGRAM client_desks_tests
        INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests
        DEFINITIONS CORVANE_INPUT_BINARY="$<TARGET_FILE:corvane-input>" X_EVENT_RECORDER="$<TARGET_FILE:x_event_recorder>"
          HOST_DESK_BINARY="$<TARGET_FILE:host_desk>"
        DEPENDS corvane-input x_event_recorder host_desk OWN_HARNESS)
      # The same road in windows xcb draws on the harness's X server, measured as a person sees them.
      corvane_add_test(ui_session_window_test SOURCES tests/ui/shell/session_window_test.cpp
        LIBS corvane_app_core corvane_service_core corvane_testing Qt6::Test LABELS "ui;e2e;session" TIMEOUT 240 PROGRAM client_desks_tests
        INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests
        DEFINITIONS CORVANE_INPUT_BINARY="$<TARGET_FILE:corvane-input>"
        DEPENDS corvane-input OWN_HARNESS)
      corvane_add_test(ui_unattended_road_test SOURCES tests/ui/shell/unattended_road_test.cpp
        LIBS corvane_app_core corvane_service_core corvane_testing Qt6::Test LABELS "ui;e2e;unattended" TIMEOUT 240 PROGRAM client_desks_tests
        INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests
        DEFINITIONS CORVANE_INPUT_BINARY="$<TARGET_FILE:corvane-input>"
        DEPENDS corvane-input OWN_HARNESS)
    endif()
  endif()
endif()
if(CORVANE_BUILD_TESTS AND TARGET corvane_service_core AND TARGET corvane-input)
  # Dialogs opened and closed while a screen reader reads the application over the accessibility
  # bus, those of a live session among them, with the real input helper. Each of its tests is a
  # test of its own (each takes a minute or more) in a harness of its own: its own X server, D-Bus
  # session and accessibility bus.
  corvane_add_test(ui_screen_reader_road_test SOURCES tests/ui/accessibility/screen_reader_road_test.cpp
    LIBS corvane_app_core corvane_service_core corvane_testing Qt6::Test LABELS "ui;client;accessibility" TIMEOUT 1500
    PROGRAM screen_reader_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests
    DEFINITIONS CORVANE_TREE_WALKER="${CMAKE_CURRENT_LIST_DIR}/tests/ui/accessibility/tree_walker.py"
      CORVANE_INPUT_BINARY="$<TARGET_FILE:corvane-input>"
    DEPENDS corvane-input OWN_HARNESS EACH_CASE)
endif()
