discora_add_test(NAME test_game_board
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameBoardTest.cpp
  LIBS discora_rules
  LABELS core)
