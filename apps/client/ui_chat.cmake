# The chat panel beside the remote view or in a sheet below it, and keeping each session's chat in a transcript file.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/chat/transcript_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/chat/chat_keeper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/chat/chat_panel_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/chat/composer_stash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/chat/chat_panel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/chat/chat_sheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/chat/chat_screens.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/chat/replace_question.cpp
)
if(CORVANE_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  set(ui_chat_tests ${CMAKE_CURRENT_LIST_DIR}/tests/ui/chat)
  corvane_add_test(chat_panel_rules_test
    SOURCES ${ui_chat_tests}/chat_panel_rules_test.cpp ${ui_chat_tests}/composer_stash_test.cpp
    LIBS corvane_app_core LABELS "unit;ui" PROGRAM client_tests)
  corvane_add_test(chat_keeping_test
    SOURCES ${ui_chat_tests}/chat_keeping_test.cpp
    LIBS corvane_app_core LABELS "unit;ui" PROGRAM client_tests)
  corvane_add_test(chat_panel_test
    SOURCES ${ui_chat_tests}/chat_panel_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui PROGRAM client_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR})
  corvane_add_test(replace_question_test
    SOURCES ${ui_chat_tests}/replace_question_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/files/support/memory_link.h
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS "files;ui" PROGRAM client_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR} ${CMAKE_CURRENT_LIST_DIR}/tests/files)
endif()
