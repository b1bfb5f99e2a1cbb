# Installing an update and restarting into it: what kind of copy is running, the bundle list of the
# folder kinds, the folder swap, the package manager's install and the restart.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/install_paths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/install/bundle_list.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(update_install_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/install/bundle_list_test.cpp
    LIBS corvane_app_core LABELS "unit;update")
endif()
