# The chat console. It reaches the game only through CChatHost, which the main
# window implements, so it builds and is tested without the window.
add_library(discora_chat_console STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ChatDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChatDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/ChatHost.h)
target_include_directories(discora_chat_console PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(discora_chat_console PUBLIC Qt6::Widgets discora_strings)
