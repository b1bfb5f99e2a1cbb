# The host's screens: the road of an incoming request with its consent dialog and screen picker,
# and the session, inactivity and missed-request banners.
find_package(Qt6 REQUIRED COMPONENTS Concurrent)
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/host_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/host_style.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/consent_options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/source_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/picker_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/desktop_sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/dialog_wait.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/consent_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/screen_picker_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/host_roads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/banner_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/dialog_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/confirm_widening.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/sound_request_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/inactivity_banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/missed_banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/session_banner.cpp
)
target_link_libraries(corvane_app_core PUBLIC Qt6::Concurrent)
# The images of controls in each palette: the tick of a ticked box on its accent and the arrow of a
# drop-down (control_sheet.cpp loads them).
qt_add_resources(corvane_control_images ${CMAKE_CURRENT_LIST_DIR}/resources/control_images.qrc)
set_source_files_properties(${corvane_control_images} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_sources(corvane_app_core PRIVATE ${corvane_control_images})
if(CORVANE_BUILD_TESTS)
  corvane_add_test(host_view_rules_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/host/host_view_rules_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM ui_tests)
  corvane_add_test(host_widgets_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/host/host_widgets_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM ui_tests)
  if(TARGET corvane_service_core)
    # Two desks through the local service with the host's dialogs on the offscreen platform; the
    # screen picker reads the harness's Xvfb.
    corvane_add_test(host_road_test
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/host/host_road_test.cpp
      LIBS corvane_app_core corvane_service_core corvane_testing LABELS "ui;session" TIMEOUT 180 PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests OWN_HARNESS)
  endif()
endif()
