# The game session and the computer-move worker.
discora_add_test(NAME test_game_session
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/GameSessionTest.cpp ${CMAKE_CURRENT_LIST_DIR}/GameAssertTest.cpp
  LIBS discora_game
  LABELS core)
discora_add_test(NAME test_game_worker
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ComputerWorkerTest.cpp ${CMAKE_CURRENT_LIST_DIR}/HintTest.cpp
  LIBS discora_game
  LABELS core threads)
discora_add_test(NAME test_game_auto_reset_event
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/AutoResetEventTest.cpp
  LIBS discora_game
  LABELS core threads)
