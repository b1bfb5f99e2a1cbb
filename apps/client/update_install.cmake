# Installing an update and restarting into it: what kind of copy is running, the bundle list of the
# folder kinds, the package checked once more right before it is installed, the folder swap, the
# package manager's install and the restart.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/install_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/bundle_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/host_facts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/installation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/update_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/update_processes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/checked_package.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/folder_swap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/system_update_installer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/system_installation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/update_exit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/close_for_exit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_client_update_exit.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(update_install_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/install/bundle_list_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/update/install/installation_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/update/install/installer_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/update/install/update_exit_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;update" PROGRAM update_tests)
  # Real archives unpacked by tar, real folder swaps and a real restart in a scratch folder.
  corvane_add_test(update_folder_swap_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/install/folder_swap_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;update" PROGRAM update_tests)
  if(TARGET corvane_service_core)
    corvane_add_test(update_exit_sessions_test
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/install/update_exit_sessions_test.cpp
      LIBS corvane_app_core corvane_service_core corvane_testing LABELS "update;session" TIMEOUT 180 PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests OWN_HARNESS)
  endif()
endif()
