# Tests of the preferences sheet, driven as a user would, offscreen.
if(TARGET discora_preferences)
  discora_add_test(NAME test_preferences_sheet
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/PreferencesSheetTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/PreferencesSheetBoardTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/PreferencesSheetSetupTest.cpp
    LIBS discora_preferences Qt6::Test LABELS ui QT)
endif()
