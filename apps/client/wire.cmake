# The wire vocabulary of the service protocol: end reasons, signalling error filters and the small
# validators and formatters every part of the client uses.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/text_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/end_reason_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/end_reasons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/end_reason_labels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/refusal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/session_errors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/desk_ids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/endpoint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/formatting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/wire/user_message.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(wire_vocabulary_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/tests/service/wire/end_reasons_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/service/wire/end_reason_labels_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/service/wire/refusal_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/service/wire/session_errors_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/service/wire/validators_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/service/wire/formatting_test.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/service/wire/user_message_test.cpp
    LIBS corvane_app_core corvane_testing LABELS unit PROGRAM client_tests)
endif()
