# Updates: versions and package kinds, the signed release manifest, the download, and the update
# glue with its banners.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/update/version.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/update_package.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/update_hint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/release_manifest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/release_lookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/sha256_stream.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/private_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/download_job.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/http_update_downloader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/updates_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/self_updater.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/update_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/update_glue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/update/updater_parts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_client_updates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/update/update_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/update/update_facts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/update/update_controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/update/update_progress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/update/banner_strip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/update/update_banner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/update/update_required_card.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/update/announcement_banner.cpp
)

if(CORVANE_BUILD_TESTS)
  corvane_add_test(update_version_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/version_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;update" PROGRAM update_tests)
  corvane_add_test(update_manifest_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/manifest_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;update" PROGRAM update_tests)
  corvane_add_test(update_download_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/download_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/update/loopback_https.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;update;network" PROGRAM update_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_add_test(update_self_updater_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/self_updater_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/update/loopback_https.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/update/gate.h
    LIBS corvane_app_core corvane_testing LABELS "unit;update;network" PROGRAM update_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_add_test(update_glue_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/update_glue_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/update/loopback_https.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/update/gate.h
    LIBS corvane_app_core corvane_testing LABELS "unit;update;network" PROGRAM update_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests)
  corvane_add_test(update_view_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/update/update_view_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;update;ui" PROGRAM update_tests)
  corvane_add_test(update_banner_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ui/update/update_banner_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;update;ui" PROGRAM update_tests)
  add_executable(ui_update_screenshots ${CMAKE_CURRENT_LIST_DIR}/tests/ui/update/update_screenshots.cpp)
  target_link_libraries(ui_update_screenshots PRIVATE corvane_app_core)
  corvane_screenshot_program(ui_update_screenshots)
  if(TARGET corvane_service_core)
    corvane_add_test(update_service_test
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/update/update_service_test.cpp
              ${CMAKE_CURRENT_LIST_DIR}/tests/update/loopback_https.cpp
      LIBS corvane_app_core corvane_service_core corvane_testing LABELS "update;network" PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests)
  endif()
endif()
