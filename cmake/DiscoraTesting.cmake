# discora_add_test(NAME <target> SOURCES <files...> LIBS <libs...> [LABELS <labels...>] [QT])
# Builds one GoogleTest binary and registers each of its cases with CTest.
# QT gives the binary a main() that creates a QApplication. Every test runs
# without a display or sound card; tests that touch the user's folders make
# their own temporary ones (tests/support/TempHome.h). Every test sees the same
# fonts, whatever the machine has installed (tests/support/fonts.conf).
function(discora_add_test)
  cmake_parse_arguments(T "QT" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} discora_test_support GTest::gtest GTest::gmock)
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE discora_test_main_qt)
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests flattens list values given in PROPERTIES, so the
  # properties are set by a script that ctest runs after discovery.
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
  file(GENERATE OUTPUT ${properties_file} CONTENT
"if(${T_NAME}_TESTS)
  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES
    LABELS [==[${T_LABELS}]==]
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT [==[QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${CMAKE_SOURCE_DIR}/tests/support/fonts.conf;ALSOFT_DRIVERS=null;DISCORA_DATA=${CMAKE_SOURCE_DIR}/data;DISCORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()
