# The application's side of the desktop: the window channel to the runner.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/desktop/window_control.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(desktop_channels_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/desktop/window_control_test.cpp
    LIBS corvane_app_core LABELS "unit;ui")
endif()
