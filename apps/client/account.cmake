# Accounts and the service's lists: sign-in, account operations, the address book, announcements,
# missed requests and online visibility.
target_sources(corvane_app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/account/account_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/account/account_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/account/account_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/lists/announcement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/lists/desk_lists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/lists/missed_requests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/wire/own_site.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/presence/presence_sync.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/desk/desk_presence_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/account/account.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/account/account_sign_in.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/account/account_sign_out.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/lists/announcements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/lists/service_lists.cpp
)
