# Tests that drive the real main window offscreen.
if(NOT TARGET discora_ui_window)
  return()
endif()
discora_add_test(NAME test_ui_window
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GameControllerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowTestSupport.cpp
  LIBS discora_ui_window Qt6::Test
  LABELS ui QT
  TIMEOUT 120)
