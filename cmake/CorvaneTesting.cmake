# The prefix that runs a test command in a harness of its own (see OWN_HARNESS below).
set(CORVANE_OWN_HARNESS ${PROJECT_SOURCE_DIR}/scripts/sandbox.sh --own)

# corvane_test_code(<targets...>): test programs and the tools the tests start (screenshot makers,
# fake desktops, X clients) are not optimised: that takes a quarter less compile time, and what the
# tests drive, the product's libraries, keeps its optimisation. The benchmarks keep it too.
function(corvane_test_code)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE -O0)
  endforeach()
endfunction()

# corvane_screenshot_program(<target>): a program that makes pictures of the screens for
# scripts/screenshots.sh, not a test. Built on request (the target "screenshot_programs", which the
# script and CI build), not with everything else, and not optimised.
function(corvane_screenshot_program target)
  set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  if(NOT TARGET screenshot_programs)
    add_custom_target(screenshot_programs)
  endif()
  add_dependencies(screenshot_programs ${target})
  corvane_test_code(${target})
endfunction()

# corvane_test_durations(<name> <seconds> ...): how long each of these tests takes on two cores.
# CTest starts the longest first, by what they took in its last run; a fresh build has no last run,
# and a long test started last then runs nearly alone at the end. Tests that do not exist are passed
# over. Call it in the folder that adds the tests.
function(corvane_test_durations)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name seconds)
    if(TEST ${name})
      set_tests_properties(${name} PROPERTIES COST ${seconds})
    endif()
  endwhile()
endfunction()

# corvane_add_test(<name> SOURCES <files...> [LIBS <targets...>] LABELS <labels...> [TIMEOUT <s>]
#                  [PROGRAM <program>] [INCLUDES <dirs...>] [DEFINITIONS <defs...>] [DEPENDS <targets...>]
#                  [OWN_HARNESS] [EACH_CASE])
# A GoogleTest unit; CTest runs it as one test carrying the given labels (its areas; the README
# lists them all) so each area runs alone.
#
# Without PROGRAM the unit is a program of its own, named <name>. With PROGRAM, the units of one
# area share one program: each compile of a test source parses GoogleTest, Qt, QCoro, JSON and the
# desk client's headers, seconds each, and a shared program parses them once per unity batch and
# links once. CTest still runs every unit as its own test, in its own process, under its own name,
# with `--gtest_filter` on the suites its sources declare; so `ctest -R <name>` and `-L <label>`
# work as before, units run side by side, and what one process sets up (the Qt application, the
# environment, a display) stays in that unit. Two units of one program may not share a suite name.
# INCLUDES, DEFINITIONS and DEPENDS go to the program.
# OWN_HARNESS: the unit runs in a harness of its own (CORVANE_OWN_HARNESS): its own network
# namespace, X screen, session bus and keyring. For units that inject input into the screen, look at
# what it shows, shape or cut the loopback, or listen on a fixed port: with their own harness they
# run beside the others instead of one at a time.
# EACH_CASE: every test its sources declare runs as a CTest test of its own, <name>.<test> (its
# duration hint under that name), with `--gtest_filter` on that one test: a unit of a few long
# tests then takes as long as its longest, not as all of them, and `ctest -R <name>` runs them all.
# With OWN_HARNESS each has a harness of its own. Editing a source runs CMake again, so a test
# added there gets its entry.
# Does nothing when the tests are not built.
function(corvane_add_test name)
  if(NOT CORVANE_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "OWN_HARNESS;EACH_CASE" "TIMEOUT;PROGRAM" "SOURCES;LIBS;LABELS;INCLUDES;DEFINITIONS;DEPENDS" ${ARGN})
  set(program ${name})
  if(T_PROGRAM)
    set(program ${T_PROGRAM})
  endif()
  if(NOT TARGET ${program})
    add_executable(${program})
    corvane_test_code(${program})
    target_link_libraries(${program} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
    # Qt's autogen step runs the compiler and scans the sources once per target, seconds each on
    # a small machine; only programs that declare Qt objects of their own (in a source or the
    # header beside it) need it.
    set_target_properties(${program} PROPERTIES AUTOMOC OFF)
  endif()
  set(sources "")
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    list(APPEND sources ${source})
  endforeach()
  target_sources(${program} PRIVATE ${sources})
  target_link_libraries(${program} PRIVATE ${T_LIBS})
  if(T_INCLUDES)
    target_include_directories(${program} PRIVATE ${T_INCLUDES})
  endif()
  if(T_DEFINITIONS)
    target_compile_definitions(${program} PRIVATE ${T_DEFINITIONS})
  endif()
  if(T_DEPENDS)
    add_dependencies(${program} ${T_DEPENDS})
  endif()

  set(suites "")
  set(parameterized "")
  set(cases "")
  set(case_filters "")
  foreach(source IN LISTS sources)
    string(REGEX REPLACE "\\.cpp$" ".h" header ${source})
    foreach(file IN ITEMS ${source} ${header})
      if(EXISTS ${file})
        file(STRINGS ${file} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \".*\\.moc\"" LIMIT_COUNT 1)
        if(hits)
          set_target_properties(${program} PROPERTIES AUTOMOC ON)
        endif()
      endif()
    endforeach()
    if(source MATCHES "\\.cpp$")
      # Xlib's macros (None, Status, Bool, ...) break the Qt headers of the sources after it in a
      # unity batch: a source that includes Xlib, itself or through a header of the tests, is
      # compiled alone.
      file(STRINGS ${source} hits REGEX "^#include <X11/" LIMIT_COUNT 1)
      if(NOT hits)
        get_filename_component(source_dir ${source} DIRECTORY)
        get_target_property(include_dirs ${program} INCLUDE_DIRECTORIES)
        file(STRINGS ${source} local_includes REGEX "^#include \"")
        foreach(line IN LISTS local_includes)
          string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
          foreach(dir IN ITEMS ${source_dir} ${include_dirs})
            if(NOT dir MATCHES "^\\$<" AND EXISTS ${dir}/${included})
              file(STRINGS ${dir}/${included} header_hits REGEX "^#include <X11/" LIMIT_COUNT 1)
              if(header_hits)
                set(hits ON)
              endif()
              break()
            endif()
          endforeach()
        endforeach()
      endif()
      if(hits)
        set_source_files_properties(${source} TARGET_DIRECTORY ${program} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
      file(STRINGS ${source} declared REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]+,")
      foreach(line IN LISTS declared)
        string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" suite "${line}")
        list(APPEND suites ${suite})
        if(line MATCHES "^TEST_P")
          list(APPEND parameterized ${suite})
        endif()
      endforeach()
      if(T_EACH_CASE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        # The whole file: a long name puts the test's name on the line after its suite's.
        file(READ ${source} text)
        string(REGEX MATCHALL "\nTEST(_F|_P)?\\([ \n]*[A-Za-z0-9_]+,[ \n]*[A-Za-z0-9_]+[ \n]*\\)" declared
          "\n${text}")
        foreach(match IN LISTS declared)
          string(REGEX REPLACE "[ \n]" "" match "${match}")
          string(REGEX REPLACE "^TEST[_FP]*\\(([A-Za-z0-9_]+),.*$" "\\1" suite "${match}")
          string(REGEX REPLACE "^.*,([A-Za-z0-9_]+)\\)$" "\\1" case "${match}")
          if(match MATCHES "^TEST_P")
            list(APPEND case_filters "*/${suite}.${case}/*")
          else()
            list(APPEND case_filters "${suite}.${case}")
          endif()
          list(APPEND cases ${case})
        endforeach()
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES suites)

  # A batch of sources shares its heavy headers: they are parsed, and what they instantiate is
  # emitted, once per batch.
  get_target_property(program_sources ${program} SOURCES)
  list(LENGTH program_sources source_count)
  if(source_count GREATER 1)
    corvane_unity(${program} 32)
  endif()

  set(filter "")
  if(T_PROGRAM)
    if(NOT suites)
      message(FATAL_ERROR "corvane_add_test(${name}): no TEST in its sources, nothing for it to run in ${program}")
    endif()
    get_property(taken GLOBAL PROPERTY CORVANE_TEST_SUITES_${program})
    set(filter "")
    foreach(suite IN LISTS suites)
      if("${suite}" IN_LIST taken)
        message(SEND_ERROR "corvane_add_test(${name}): suite ${suite} is in another unit of ${program} already")
      endif()
      set_property(GLOBAL APPEND PROPERTY CORVANE_TEST_SUITES_${program} ${suite})
      string(APPEND filter "${suite}.*:")
      if("${suite}" IN_LIST parameterized)
        string(APPEND filter "*/${suite}.*:")
      endif()
    endforeach()
    string(REGEX REPLACE ":$" "" filter "${filter}")
    set_property(GLOBAL PROPERTY CORVANE_TEST_FILTER_${name} "${filter}")
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set(command $<TARGET_FILE:${program}>)
  if(T_OWN_HARNESS)
    set(command ${CORVANE_OWN_HARNESS} ${command})
  endif()
  if(NOT T_EACH_CASE)
    set(arguments "")
    if(NOT filter STREQUAL "")
      set(arguments --gtest_filter=${filter})
    endif()
    add_test(NAME ${name} COMMAND ${command} ${arguments})
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
    return()
  endif()
  if(NOT cases)
    message(FATAL_ERROR "corvane_add_test(${name}): no TEST in its sources, nothing to run as a test of its own")
  endif()
  foreach(case case_filter IN ZIP_LISTS cases case_filters)
    if(TEST ${name}.${case})
      message(SEND_ERROR "corvane_add_test(${name}): two tests named ${case}")
      continue()
    endif()
    add_test(NAME ${name}.${case} COMMAND ${command} --gtest_filter=${case_filter})
    set_tests_properties(${name}.${case} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
  endforeach()
endfunction()
