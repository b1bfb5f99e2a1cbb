# The host's screens: the road of an incoming request with its consent dialog and screen picker,
# and the session, inactivity and missed-request banners.
find_package(Qt6 REQUIRED COMPONENTS Concurrent)
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/host_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/host_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/host_icons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/consent_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/source_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/picker_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/desktop_sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/dialog_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/consent_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/screen_picker_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/host_roads.cpp
)
target_link_libraries(corvane_app_core PUBLIC Qt6::Concurrent)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(host_view_rules_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/host/host_view_rules_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;ui")
endif()
