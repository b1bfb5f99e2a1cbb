# corvane_add_test(<name> SOURCES <files...> [LIBS <targets...>] LABELS <labels...> [TIMEOUT <s>])
# One GoogleTest program per unit; CTest runs it as one test carrying the given labels
# (unit, service, client, session, rtc, helper, input, ui, e2e) so each area runs alone.
# Does nothing when the tests are not built.
function(corvane_add_test name)
  if(NOT CORVANE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # Qt's autogen step runs the compiler and scans the sources once per target, seconds each on a
  # small machine; only programs that declare Qt objects of their own need it.
  set(declares_qt_objects OFF)
  foreach(source IN LISTS T_SOURCES)
    file(STRINGS ${source} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(hits)
      set(declares_qt_objects ON)
    endif()
  endforeach()
  set_target_properties(${name} PROPERTIES AUTOMOC ${declares_qt_objects})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
endfunction()
