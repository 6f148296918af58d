# The preferences sheet and its pages.
add_library(discora_preferences STATIC
  ${CMAKE_CURRENT_LIST_DIR}/PreferencesSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PropertyPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlayerProp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerProp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundProp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SetupProp.cpp)
target_include_directories(discora_preferences PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(discora_preferences PUBLIC
  Qt6::Widgets discora_settings discora_ui_widgets)
