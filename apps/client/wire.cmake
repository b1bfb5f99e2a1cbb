# The wire vocabulary of the service protocol: end reasons, signalling error filters and the small
# validators and formatters every part of the client uses.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/text_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/end_reason_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/end_reasons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/end_reason_labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/refusal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/session_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/desk_ids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/endpoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/formatting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/user_message.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(wire_vocabulary_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/tests/wire/end_reasons_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/wire/end_reason_labels_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/wire/refusal_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/wire/session_errors_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/wire/validators_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/wire/formatting_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/wire/user_message_test.cpp
    LIBS corvane_app_core corvane_testing LABELS unit PROGRAM client_tests)
endif()
