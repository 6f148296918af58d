# The chat console, driven through a host of the test's own, offscreen.
discora_add_test(NAME test_chat_console SOURCES ${CMAKE_CURRENT_LIST_DIR}/ChatDlgTest.cpp
  LIBS discora_chat_console Qt6::Test LABELS ui QT)
