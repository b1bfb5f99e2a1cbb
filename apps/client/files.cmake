# File transfer: the files channel's protocol, receiving and sending, the send queue, saving and
# naming received files and capture files.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/files/file_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/file_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/sha256.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/incoming_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/send_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/disk_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/file_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/files_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/file_transfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/file_receiving.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/file_sending.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/file_saving.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/capture_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/files/file_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_client_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/file_block_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/file_actions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/session/file_transfer_block.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(file_rules_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/files/file_names_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/files/file_offer_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/files/file_texts_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/files/disk_files_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/files/capture_names_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "files;unit" PROGRAM client_tests)
  corvane_add_test(file_transfer_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/files/file_transfer_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/files/support/memory_link.h
            ${CMAKE_CURRENT_LIST_DIR}/tests/files/support/file_desk.h
    LIBS corvane_app_core corvane_testing LABELS "files;unit" PROGRAM client_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests/files)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  corvane_add_test(file_transfer_block_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/session/file_transfer_block_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/files/support/memory_link.h
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS "files;ui" PROGRAM client_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests/files)
  # Pictures of the file transfer block (scripts/screenshots.sh); not a test.
  add_executable(ui_file_block_screenshots ${CMAKE_CURRENT_LIST_DIR}/tests/ui/session/file_block_screenshots.cpp
                                           ${CMAKE_CURRENT_LIST_DIR}/tests/files/support/memory_link.h)
  target_link_libraries(ui_file_block_screenshots PRIVATE corvane_app_core corvane_testing Qt6::Test)
  target_include_directories(ui_file_block_screenshots PRIVATE ${CMAKE_CURRENT_LIST_DIR}/tests/files)
  set_target_properties(ui_file_block_screenshots PROPERTIES AUTOMOC ON)
  corvane_screenshot_program(ui_file_block_screenshots)
endif()
# Two desks with real peer connections, on a loopback and an Xvfb screen of the test's own.
if(CORVANE_BUILD_TESTS AND TARGET corvane_service_core)
  corvane_add_test(files_e2e_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/files/files_e2e_test.cpp
    LIBS corvane_app_core corvane_service_core corvane_testing LABELS "e2e;rtc;files" TIMEOUT 300 PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests OWN_HARNESS)
endif()
