# Precompiled headers for the targets whose files nearly all include the
# toolkit's widget headers: those headers are parsed once per target instead
# of once per file. Only targets with several files gain; a target of one or
# two files would spend as long building its header as it saves.
#
# discora_widgets_pch(<target>... [TESTS]): TESTS adds the test framework's
# headers, which every file of a test target includes as well.
function(discora_widgets_pch)
  cmake_parse_arguments(P "TESTS" "" "" ${ARGN})
  set(headers
    <QApplication> <QDialog> <QLabel> <QPainter> <QPushButton> <QString> <QTimer> <QWidget>
    <functional> <memory> <string> <vector>)
  if(P_TESTS)
    list(APPEND headers <QTest> <gtest/gtest.h>)
  endif()
  foreach(target IN LISTS P_UNPARSED_ARGUMENTS)
    target_precompile_headers(${target} PRIVATE ${headers})
    # Clang stamps the header's build time into it, which no cache could match.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  endforeach()
endfunction()
