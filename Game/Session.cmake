# The game in progress and the thread on which the computer thinks.
add_library(discora_game STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Game.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameAssert.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutoResetEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComputerWorker.cpp)
target_include_directories(discora_game PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(discora_game PUBLIC
  discora_rules discora_engine discora_settings_base Threads::Threads)
