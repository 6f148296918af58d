# Tests that drive the real main window offscreen.
add_library(discora_ui_window_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/WindowTestSupport.cpp)
target_link_libraries(discora_ui_window_test_support
  PUBLIC discora_ui_window discora_test_support Qt6::Test)

discora_add_test(NAME test_ui_window
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GameControllerTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgTestWindows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StatusBarWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/HintWindowTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TwoPlayersWindowTest.cpp ${CMAKE_CURRENT_LIST_DIR}/LongNamesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/AnnouncementsWindowTest.cpp
  LIBS discora_ui_window_test_support Qt6::Test
  LABELS ui QT
  TIMEOUT 120)
# Whole games wait for the computer's 200 ms hand-over at every move.
discora_add_test(NAME test_ui_window_games
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameControllerTestGames.cpp
  LIBS discora_ui_window_test_support Qt6::Test
  LABELS ui slow QT
  TIMEOUT 180)
target_compile_definitions(test_ui_window_games PRIVATE
  DISCORA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
discora_add_test(NAME test_ui_window_silent
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ReversiDlgTestSilent.cpp
  LIBS discora_ui_window_test_support Qt6::Test
  LABELS ui QT
  TIMEOUT 60)
# Recorded games: the save dialog, refused files, and a game recorded and
# replayed through the window.
discora_add_test(NAME test_ui_recorded_game
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordedGameTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordedGameEndTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SaveDemoLimitTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordedGameSupport.cpp
  LIBS discora_ui_window_test_support Qt6::Test
  LABELS ui QT
  TIMEOUT 120)
# Host, player and spectator windows in one process over loopback, driven
# through the real multiplayer dialogs.
discora_add_test(NAME test_ui_multiplayer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MultiplayerWindowTest.cpp
  LIBS discora_ui_window_test_support Qt6::Test
  LABELS ui QT
  TIMEOUT 180)
target_compile_definitions(test_ui_multiplayer PRIVATE
  DISCORA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
# Games where one side changes something on the way (colour, arrivals before
# the start, the console during the wait, leaving the program).
discora_add_test(NAME test_ui_multiplayer_faults
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MultiplayerFaultsTest.cpp
  LIBS discora_ui_window_test_support Qt6::Test
  LABELS ui QT
  TIMEOUT 240)
target_compile_definitions(test_ui_multiplayer_faults PRIVATE
  DISCORA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
# The multiplayer windows in German, kept as pictures in the artefacts folder.
discora_add_test(NAME test_ui_multiplayer_german
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MultiplayerGermanTest.cpp
  LIBS discora_ui_window_test_support Qt6::Test
  LABELS ui QT
  TIMEOUT 60)
target_compile_definitions(test_ui_multiplayer_german PRIVATE
  DISCORA_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
discora_add_test(NAME test_ui_multiplayer_dialogs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/MultiplayerDialogsTest.cpp
  LIBS discora_ui_window_test_support Qt6::Test
  LABELS ui QT
  TIMEOUT 60)
# The window tests with several files each.
discora_widgets_pch(test_ui_window test_ui_recorded_game TESTS)
