# The WebRTC layer over webrtcbin: peer connection, data channels, capture, senders, renderer,
# statistics, and the pure SDP, ICE and statistics helpers under them.
find_package(PkgConfig REQUIRED)
# Without Debian's WebRTC development package, scripts/install-deps.sh unpacks its headers here.
if(EXISTS ${CMAKE_SOURCE_DIR}/.deps/gst-webrtc/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "${CMAKE_SOURCE_DIR}/.deps/gst-webrtc/lib/pkgconfig:$ENV{PKG_CONFIG_PATH}")
endif()
pkg_check_modules(CORVANE_GST REQUIRED IMPORTED_TARGET
  gstreamer-1.0 gstreamer-webrtc-1.0 gstreamer-sdp-1.0 gstreamer-app-1.0 gstreamer-video-1.0)
find_package(OpenSSL 3 REQUIRED)
# The screen reader: XShm reads (Xext), change reports (Xdamage), damaged regions and the cursor (Xfixes).
find_package(X11 REQUIRED COMPONENTS Xext Xdamage Xfixes)

target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/gst_runtime.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/sdp_transport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/sdp_media.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/link_congestion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/link_delivery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/certificate_fingerprint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/ice_servers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/connection_route.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/stats_shaping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/frame_counter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/capture_pacing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/sender_parameters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/thread_relay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/gst_promise_reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/gst_elements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/sample_tap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/tap_feed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/sample_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/pipeline_stopper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/pipeline_bus_watch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/capture_turn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/capture_demand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/cursor_overlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/shm_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/x_screen_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/screen_capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/sound_capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/webrtc_pads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/video_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/video_codec_elements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/video_conversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/warm_video_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/key_frame_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/video_sender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/audio_sender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/remote_pad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/remote_streams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/remote_video.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/remote_audio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/frame_fit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/video_renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/inbox_budget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/data_channel_inbox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/send_budget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/data_channel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/webrtc_transport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/session_description_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/peer_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/report_interval.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/sctp_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/jitter_buffer_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/peer_connection_negotiation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/peer_connection_media.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/renegotiation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/capture_sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/x11_error_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/changed_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/kept_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/frame_difference.cpp
)
# Xlib's macros (None, Status, Bool, ...) break any Qt header that follows them in a unity batch.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/shm_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/x_screen_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/screen_capture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/capture_sources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/x11_error_guard.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Outside the unity batches too, so that the batches after them keep their files.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/changed_area.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/kept_frames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/rtc/frame_difference.cpp
  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_compile_definitions(corvane_app_core PUBLIC GST_USE_UNSTABLE_API)
target_link_libraries(corvane_app_core PUBLIC PkgConfig::CORVANE_GST OpenSSL::Crypto X11::X11 X11::Xrandr
  X11::Xext X11::Xdamage X11::Xfixes)

if(CORVANE_BUILD_TESTS)
  set(rtc_tests ${CMAKE_CURRENT_LIST_DIR}/tests/rtc)
  corvane_add_test(rtc_rules_test
    SOURCES
      ${rtc_tests}/sdp_transport_test.cpp
      ${rtc_tests}/sdp_media_test.cpp
      ${rtc_tests}/video_codec_test.cpp
      ${rtc_tests}/sample_clock_test.cpp
      ${rtc_tests}/link_congestion_test.cpp
      ${rtc_tests}/key_frame_requests_test.cpp
      ${rtc_tests}/capture_demand_test.cpp
      ${rtc_tests}/link_delivery_test.cpp
      ${rtc_tests}/ice_servers_test.cpp
      ${rtc_tests}/certificate_fingerprint_test.cpp
      ${rtc_tests}/connection_route_test.cpp
      ${rtc_tests}/stats_shaping_test.cpp
      ${rtc_tests}/frame_counter_test.cpp
      ${rtc_tests}/capture_pacing_test.cpp
      ${rtc_tests}/cursor_overlay_test.cpp
      ${rtc_tests}/sender_parameters_test.cpp
      ${rtc_tests}/capture_turn_test.cpp
      ${rtc_tests}/sound_capture_test.cpp
      ${rtc_tests}/send_budget_test.cpp
      ${rtc_tests}/inbox_budget_test.cpp
      ${rtc_tests}/process_exit_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;rtc" PROGRAM rtc_tests)
  # Real webrtcbin peers on the harness's loopback, its Xvfb screen and, for relays, coturn.
  corvane_add_test(rtc_peer_connection_test
    SOURCES ${rtc_tests}/peer_connection_test.cpp ${rtc_tests}/data_channel_inbox_test.cpp
      ${rtc_tests}/jitter_buffer_start_test.cpp ${rtc_tests}/sctp_input_test.cpp
    LIBS corvane_app_core corvane_testing LABELS rtc TIMEOUT 120 PROGRAM rtc_tests)
  # Descriptions of other WebRTC implementations, from the fixtures next to the test.
  corvane_add_test(rtc_standard_peer_test SOURCES ${rtc_tests}/standard_peer_test.cpp
    LIBS corvane_app_core corvane_testing LABELS rtc TIMEOUT 60 PROGRAM rtc_tests
    DEFINITIONS CORVANE_SDP_FIXTURES="${rtc_tests}/fixtures")
  # What an X screen shows, captured and listed: each on a screen of its own.
  corvane_add_test(rtc_media_test SOURCES ${rtc_tests}/media_test.cpp
    LIBS corvane_app_core corvane_testing LABELS rtc TIMEOUT 180 PROGRAM rtc_tests OWN_HARNESS)
  corvane_add_test(rtc_capture_test SOURCES ${rtc_tests}/capture_test.cpp
    LIBS corvane_app_core corvane_testing LABELS rtc TIMEOUT 60 PROGRAM rtc_tests OWN_HARNESS)
  corvane_add_test(rtc_encoder_bitrate_test SOURCES ${rtc_tests}/encoder_bitrate_test.cpp
    LIBS corvane_app_core corvane_testing LABELS rtc TIMEOUT 120 PROGRAM rtc_tests)
  # Shapes the loopback of a namespace of its own with tc.
  corvane_add_test(rtc_congestion_test SOURCES ${rtc_tests}/congestion_test.cpp
    LIBS corvane_app_core corvane_testing LABELS rtc TIMEOUT 180 PROGRAM rtc_tests
    INCLUDES ${CMAKE_CURRENT_LIST_DIR}/tests OWN_HARNESS)
  corvane_add_test(rtc_relay_test SOURCES ${rtc_tests}/relay_test.cpp
    LIBS corvane_app_core corvane_testing Qt6::Network LABELS rtc TIMEOUT 180 PROGRAM rtc_tests)
  corvane_add_test(rtc_renderer_test SOURCES ${rtc_tests}/video_renderer_test.cpp ${rtc_tests}/kept_frames_test.cpp
    LIBS corvane_app_core corvane_testing LABELS "unit;rtc" PROGRAM rtc_tests)
endif()
