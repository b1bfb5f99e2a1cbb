# Trusting a controller's device from the main windows: the host's capability dialog, the
# controller's trust question and the prompts that open them.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/capability_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/enroll_request_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/ui/host/trust_roads.cpp
)
