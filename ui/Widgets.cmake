# The widgets of the main window: board view, displays and the game's
# pictures, each usable and testable alone.
add_library(discora_ui_widgets STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Accessibility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Artwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardAccessible.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardCursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardTile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoardView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DigitCells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DigitClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DigitCounter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElidedText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameStatusBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HintMarker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MoveAnnouncer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolkitTranslation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TurnAnimation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/widgets.qrc)
target_include_directories(discora_ui_widgets PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(discora_ui_widgets PUBLIC Qt6::Widgets discora_rules discora_strings)
