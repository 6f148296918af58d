# Tests of the board view, the displays, the numbered strings and the pictures.
discora_add_test(NAME test_ui_strings
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/OwnStringsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LanguageModuleTest.cpp
  LIBS discora_ui_widgets
  LABELS ui QT)
discora_add_test(NAME test_ui_board_view
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BoardViewTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BoardAnimationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoardScreenshotTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BoardTestSupport.cpp
  LIBS discora_ui_widgets
  LABELS ui QT)
target_compile_definitions(test_ui_board_view PRIVATE
  DISCORA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
discora_add_test(NAME test_ui_board_view_hidpi
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BoardHighDensityTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BoardTestSupport.cpp
  LIBS discora_ui_widgets
  LABELS ui)
discora_add_test(NAME test_ui_displays
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DisplaysTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StatusBarTest.cpp
  LIBS discora_ui_widgets Qt6::Test
  LABELS ui QT)
