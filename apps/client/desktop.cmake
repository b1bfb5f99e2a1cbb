# The application's side of the desktop: the window, tray and attention channels to the runner and
# start at log-in.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/window/window_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/platform/autostart_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/platform/autostart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desktop/tray_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desktop/tray_facts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desktop/desktop_tray.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desktop/attention_note.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desktop/desk_attention.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desktop/note_facts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desktop/desktop_notes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/shell/shell_desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/window/window_minimize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_client_desktop.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(desktop_channels_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/window/window_control_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/desktop/tray_state_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/desktop/desk_attention_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/window/window_minimize_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/desktop/desktop_notes_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM client_tests)
  # GLib reads and starts the written entries as the desktops that use it would.
  pkg_check_modules(CORVANE_GLIB REQUIRED IMPORTED_TARGET glib-2.0 gio-unix-2.0)
  corvane_add_test(autostart_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/platform/autostart_test.cpp
    LIBS corvane_app_core PkgConfig::CORVANE_GLIB LABELS unit PROGRAM client_tests)
endif()
