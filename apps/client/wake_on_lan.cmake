# Wake-on-LAN: addresses and networks, the adapter a desk is woken through, magic packets.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/ipv4_net.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/mac_address.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/wol_target.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/adapter_discovery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/magic_sender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/wake_pacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/lifetime.h
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/wake_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/wake_on_lan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/wake_helper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wake_on_lan/desk_waker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_client_wake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/wake/wake_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/wake/wake_on_lan_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/wake/wake_desk_action.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(wake_on_lan_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/wake_on_lan/addresses_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/wake_on_lan/target_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/wake_on_lan/magic_sender_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/wake_on_lan/wake_on_lan_test.cpp
    LIBS corvane_app_core corvane_testing LABELS unit PROGRAM client_tests)
  if(TARGET corvane_service_testing)
    corvane_add_test(wake_on_lan_road_test
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/wake_on_lan/wake_road_test.cpp
      LIBS corvane_app_core corvane_service_testing corvane_testing LABELS "e2e;network" TIMEOUT 120
      PROGRAM wake_road_tests OWN_HARNESS)
  endif()
  if(TARGET corvane_service_core)
    corvane_add_test(wake_on_lan_desks_test
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/wake_on_lan/wake_desks_test.cpp
      LIBS corvane_app_core corvane_service_core corvane_testing LABELS client TIMEOUT 120
      INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests PROGRAM client_desks_tests)
    corvane_add_test(wake_on_lan_window_road_test
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/wake_on_lan/wake_window_road_test.cpp
      LIBS corvane_app_core corvane_service_core corvane_testing Qt6::Test LABELS "e2e;network;ui"
      TIMEOUT 120 INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests PROGRAM client_desks_tests OWN_HARNESS)
  endif()
  corvane_add_test(ui_wake_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/wake/wake_view_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/ui/wake/wake_widgets_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;ui" PROGRAM ui_tests)
  add_executable(ui_wake_screenshots ${CMAKE_CURRENT_LIST_DIR}/tests/ui/wake/wake_screenshots.cpp)
  target_link_libraries(ui_wake_screenshots PRIVATE corvane_app_core corvane_testing)
  corvane_screenshot_program(ui_wake_screenshots)
endif()
