# The project's own packages (scripts/package.sh): the Debian package built, installed into a
# throw-away root and started there.
if(CORVANE_BUILD_TESTS AND TARGET corvane_client AND TARGET corvane-input)
  add_test(NAME deb_install_test
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/tests/deb_install_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(deb_install_test PROPERTIES LABELS "package;e2e" TIMEOUT 180)
endif()
