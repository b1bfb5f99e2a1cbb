# Warnings for every target of the project, as errors: the project builds without a warning on its
# compiler, and one setting lets scripts/run.sh, scripts/test.sh and scripts/bench.sh share a build.
# Another compiler may warn where this one does not: -DCORVANE_WERROR=OFF then.
option(CORVANE_WERROR "Treat warnings as errors" ON)
option(CORVANE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_compile_options(-Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CORVANE_WERROR)
  add_compile_options(-Werror)
endif()
if(CORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' start-up settings and leak suppressions, linked into every target made after
  # this (see the file).
  add_library(corvane_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
  link_libraries(corvane_sanitizer_defaults)
endif()
