# Remote input on the application's side: key translation and pacing on the controller; event
# checks, the input gate, the host input queue and the client of corvane-input on the host.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/input/key_tables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/key_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/qt_key_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/remote_key_translator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/input_pacer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/controller_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/remote_input_event.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/input_gate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/held_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/queued_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/host_input_queue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/input_blocked.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/blocked_input_reporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/host_helper_note.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/helper_failures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/reply_line_splitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/pending_reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/helper_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/native_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/control_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/helper_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/host_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/portal_consent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/host_window_tracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/input/desk_input_glue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_client_input.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(key_translation_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/input/key_translation_test.cpp
    LIBS corvane_app_core LABELS "input;unit" PROGRAM client_tests)
  corvane_add_test(input_pacing_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/input/input_pacing_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "input;unit" PROGRAM client_tests)
  corvane_add_test(host_input_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/input/host_input_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/input/control_display_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "input;unit" PROGRAM client_tests)
  corvane_add_test(desk_input_glue_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/input/desk_input_glue_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "input;unit" PROGRAM client_tests)
  corvane_add_test(helper_failures_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/input/helper_failures_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "input;unit" PROGRAM client_tests)
  corvane_add_test(host_window_tracker_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/input/host_window_tracker_test.cpp
    LIBS corvane_app_core LABELS "input;unit" PROGRAM client_tests)
  # The helper client against the real corvane-input: its fake back end, and X11 under Xvfb.
  if(TARGET corvane-input)
    corvane_add_test(helper_client_test
      SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/tests/input/native_input_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/input/host_input_helper_test.cpp
        ${CMAKE_CURRENT_LIST_DIR}/tests/input/support/fake_back_end.cpp
      LIBS corvane_app_core corvane_testing LABELS input TIMEOUT 180 PROGRAM client_desks_tests
      INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests/input
      DEFINITIONS CORVANE_INPUT_BINARY="$<TARGET_FILE:corvane-input>" DEPENDS corvane-input OWN_HARNESS)
    # Two desk clients through the local service with a real corvane-input on the host; the X case
    # runs over a real peer connection, whose link it stalls: on a loopback and a screen of its own.
    if(TARGET corvane_service_core AND TARGET x_event_recorder)
      corvane_add_test(desk_input_test
        SOURCES
          ${CMAKE_CURRENT_LIST_DIR}/tests/input/desk_input_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/input/support/fake_back_end.cpp
        LIBS corvane_app_core corvane_service_core corvane_testing LABELS "input;session;e2e;rtc" TIMEOUT 180
        PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests/input ${CMAKE_CURRENT_LIST_DIR}/tests
        DEFINITIONS CORVANE_INPUT_BINARY="$<TARGET_FILE:corvane-input>" X_EVENT_RECORDER="$<TARGET_FILE:x_event_recorder>"
        DEPENDS corvane-input x_event_recorder OWN_HARNESS)
      # A hostile controller floods the host with what makes it work; the same program. It paces
      # itself to what the host takes in, so it runs beside the others, counted as two of their
      # slots, and starts first: it is the longest.
      corvane_add_test(input_flood_test
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/input/input_flood_test.cpp
        LIBS corvane_app_core corvane_service_core corvane_testing LABELS "input;session;e2e;rtc" TIMEOUT 900
        PROGRAM client_desks_tests OWN_HARNESS)
      set_tests_properties(input_flood_test PROPERTIES PROCESSORS 2 COST 200)
      # Its memory figures are the sanitizers' in that build (see answer_flood_test).
      if(CORVANE_SANITIZE)
        set_tests_properties(input_flood_test PROPERTIES DISABLED TRUE)
      endif()
    endif()
  endif()
endif()
