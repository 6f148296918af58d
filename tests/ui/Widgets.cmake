# Tests of the board view, the displays and the pictures.
add_library(discora_ui_widgets_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/BoardTestSupport.cpp)
target_link_libraries(discora_ui_widgets_test_support PUBLIC discora_ui_widgets discora_test_support)

discora_add_test(NAME test_ui_board_view
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BoardViewTest.cpp ${CMAKE_CURRENT_LIST_DIR}/BoardAnimationTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/BoardScreenshotTest.cpp ${CMAKE_CURRENT_LIST_DIR}/HintMarkerTest.cpp
  LIBS discora_ui_widgets_test_support Qt6::Test
  LABELS ui QT)
target_compile_definitions(test_ui_board_view PRIVATE
  DISCORA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts" DISCORA_SOURCE_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
discora_add_test(NAME test_ui_board_view_hidpi
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/BoardHighDensityTest.cpp
  LIBS discora_ui_widgets_test_support
  LABELS ui)
discora_add_test(NAME test_ui_displays
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/DisplaysTest.cpp ${CMAKE_CURRENT_LIST_DIR}/StatusBarTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ToolkitTranslationTest.cpp
  LIBS discora_ui_widgets discora_game Qt6::Test
  LABELS ui QT)
discora_add_test(NAME test_make_artwork
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MakeArtworkTest.cpp
  LIBS Qt6::Gui
  LABELS ui)
add_dependencies(test_make_artwork make-artwork)
target_compile_definitions(test_make_artwork PRIVATE MAKE_ARTWORK_PATH="$<TARGET_FILE:make-artwork>")
