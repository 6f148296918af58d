# The board and the rules of Reversi: plain C++, used by the engine, the game
# session and every tool.
add_library(discora_rules STATIC ${CMAKE_CURRENT_LIST_DIR}/GameBoard.cpp)
target_include_directories(discora_rules PUBLIC ${CMAKE_SOURCE_DIR})
