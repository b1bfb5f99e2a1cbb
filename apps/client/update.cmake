# Updates: versions and package kinds, the signed release manifest, the download, and the update
# glue with its banners.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/update/version.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/update_package.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/update_hint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/release_manifest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/release_lookup.cpp
)

if(CORVANE_BUILD_TESTS)
  corvane_add_test(update_version_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/version_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;update")
  corvane_add_test(update_manifest_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/manifest_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;update")
endif()
