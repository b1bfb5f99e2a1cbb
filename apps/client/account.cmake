# Accounts and the service's lists: sign-in, account operations, the address book, announcements,
# missed requests and online visibility.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/service/account/account_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/account/account_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/account/account_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/lists/announcement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/lists/desk_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/lists/missed_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/own_site.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/presence_sync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/desk_presence_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/desk_client_sign_in.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/desk_client_sign_out.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/service/desk_client_announcements.cpp
)
