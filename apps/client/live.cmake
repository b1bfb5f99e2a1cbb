# The features of a live session: chat, clipboard exchange, the inactivity limit, the video
# quality and requests for sound, each in its own folder, and the desk client's entry points to them.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/platform/clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/session/shared_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/chat/chat_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/chat/chat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/clipboard/clipboard_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/clipboard/clipboard_exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/inactivity/inactivity_tracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/inactivity/inactivity_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/quality/quality_governor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/quality/quality_stats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/quality/quality_loop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/quality/link_follow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/encoder_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/sound/sound_rules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/sound/sound_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/sound/sound_exchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/live/live_features.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/live/live_sound_quality.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_client_live.cpp
)
if(CORVANE_BUILD_TESTS)
  corvane_add_test(live_rules_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/chat/chat_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/clipboard/clipboard_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/inactivity/inactivity_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/quality/quality_governor_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/quality/quality_stats_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/quality/encoder_load_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/quality/link_follow_test.cpp
            ${CMAKE_CURRENT_LIST_DIR}/tests/sound/sound_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;session" PROGRAM client_tests)
  corvane_add_test(live_features_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/live/live_features_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;session" PROGRAM client_tests)
endif()
if(CORVANE_BUILD_TESTS AND TARGET corvane_service_core)
  # Real peer connections between two desks, on a loopback and an Xvfb screen of the test's own.
  corvane_add_test(live_session_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/session/live_session_test.cpp
    LIBS corvane_app_core corvane_service_core corvane_testing LABELS "e2e;rtc;session" TIMEOUT 180 PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests OWN_HARNESS)
endif()
if(CORVANE_BUILD_TESTS AND TARGET corvane_service_core)
  # The computer's sound between two desks, with a sound server of the test's own when PulseAudio
  # is installed.
  corvane_add_test(live_sound_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/session/live_sound_test.cpp
    LIBS corvane_app_core corvane_service_core corvane_testing LABELS "e2e;rtc;session" TIMEOUT 180 PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests OWN_HARNESS)
endif()
if(CORVANE_BUILD_TESTS AND TARGET corvane_service_core)
  # The quality governor over a loopback shaped by netem inside the test's own namespace.
  corvane_add_test(live_quality_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/session/live_quality_test.cpp
    LIBS corvane_app_core corvane_service_core corvane_testing LABELS "e2e;rtc;session" TIMEOUT 400 PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests OWN_HARNESS)
endif()
if(CORVANE_BUILD_TESTS AND TARGET corvane_service_core)
  # A partner flooding the session with requests that make the other side answer.
  corvane_add_test(answer_flood_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/session/answer_flood_test.cpp
    LIBS corvane_app_core corvane_service_core corvane_testing LABELS "e2e;rtc;session" TIMEOUT 600 PROGRAM client_desks_tests INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests OWN_HARNESS)
  # Counted as two slots, it would wait for two free ones behind every short test and then run
  # alone at the end: it starts right after the input flood instead.
  set_tests_properties(answer_flood_test PROPERTIES PROCESSORS 2 COST 120)
  # A flood measures the host's memory and pace; under the sanitizers both are theirs, and a host
  # slowed that much rightly ends the session of a partner who outpaces it.
  if(CORVANE_SANITIZE)
    set_tests_properties(answer_flood_test PROPERTIES DISABLED TRUE)
  endif()
endif()
