# The Debian package's update program.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/install-update)

# The project's own packages (scripts/package.sh): the Debian package built, installed into a
# throw-away root and started there.
if(CORVANE_BUILD_TESTS AND TARGET corvane_client AND TARGET corvane-input)
  add_test(NAME deb_install_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/deb_install_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
            $<TARGET_FILE:corvane-install-update-test-key>)
  set_tests_properties(deb_install_test PROPERTIES LABELS "package;e2e" TIMEOUT 180)
  corvane_test_durations(deb_install_test 25)
endif()

# The update road of the self-contained folder: an unpacked tarball finds the next version through
# the local service and replaces itself, read and pressed through the accessibility bus.
if(CORVANE_BUILD_TESTS AND TARGET corvane_client AND TARGET corvane-input AND TARGET corvane-service)
  find_package(Qt6 REQUIRED COMPONENTS Core DBus)
  add_executable(corvane_screen_reader ${CMAKE_CURRENT_LIST_DIR}/tests/screen_reader.cpp)
  target_link_libraries(corvane_screen_reader PRIVATE Qt6::Core Qt6::DBus)
  corvane_test_code(corvane_screen_reader)
  # The client finds the service on its built-in port, 8787, and shows its window on the screen:
  # a harness of its own.
  add_test(NAME update_road_test
    COMMAND ${CORVANE_OWN_HARNESS} ${CMAKE_CURRENT_LIST_DIR}/tests/update_road_test.sh ${CMAKE_SOURCE_DIR}
            ${CMAKE_BINARY_DIR} $<TARGET_FILE:corvane-service> $<TARGET_FILE:corvane_screen_reader>)
  # About 40 s on a quiet machine; beside a CPU hog packing alone took two minutes.
  set_tests_properties(update_road_test PROPERTIES LABELS "package;e2e" TIMEOUT 600)
  corvane_test_durations(update_road_test 35)
endif()
