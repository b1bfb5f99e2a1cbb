# The session slot and the hold of a live session through a short loss of the service, each in its
# own folder behind a port the desk client fills.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/hold/held_session.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/hold/session_hold.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/session_slot/session_slot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/session_slot/slot_permissions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/session_slot/slot_grant.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/session_slot/permission_changes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/session_slot/host_consent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/session_slot/session_ending.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/session_slot/session_requests.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(slot_rules_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/hold/session_hold_lines_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/hold/held_session_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/session_slot/session_slot_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/session_slot/session_flows_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/session_slot/slot_grant_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;session" PROGRAM client_tests)
endif()
