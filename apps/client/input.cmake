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
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(key_translation_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/input/key_translation_test.cpp
    LIBS corvane_app_core LABELS "input;unit")
  corvane_add_test(input_pacing_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/input/input_pacing_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "input;unit")
  corvane_add_test(host_input_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/input/host_input_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "input;unit")
endif()
