# The main window: shared screen elements, the shell's state and frame, and the pages.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/text_formats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/desk_id_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/countdown_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/labelled_icon_button.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/keyboard_back_chord.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/text_role.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/buttons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/text_field.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/chat_bubble.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/elements/dialog_guards.cpp
)
if(CORVANE_BUILD_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  corvane_add_test(ui_elements_rules_test SOURCES tests/ui/elements/text_formats_test.cpp
    tests/ui/elements/desk_id_input_rules_test.cpp LIBS corvane_app_core corvane_testing LABELS "unit;ui")
  corvane_add_test(ui_elements_test SOURCES tests/ui/elements/elements_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Test LABELS ui)
  target_include_directories(ui_elements_test PRIVATE ${CMAKE_CURRENT_LIST_DIR})
endif()
