# The game log (discora.game) users send when two copies disagree.
discora_add_test(NAME test_ui_game_log
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameLogTest.cpp
  LIBS discora_ui_window
  LABELS ui QT)
