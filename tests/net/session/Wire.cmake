# The session service's wire format is Qt-free: its decoders are tested in
# every preset (the sanitizer runs included), and fuzzed in the fuzz preset.
discora_add_test(NAME test_net_session_wire
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/WireFormatTest.cpp ${CMAKE_CURRENT_LIST_DIR}/WireExercise.cpp
          ${CMAKE_SOURCE_DIR}/net/session/WireFormat.cpp
  LABELS core)
target_include_directories(test_net_session_wire PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})

if(DISCORA_FUZZ)
  # clang++ -fsanitize=fuzzer: build/fuzz/tests-bin/fuzz_session_wire
  add_executable(fuzz_session_wire ${CMAKE_CURRENT_LIST_DIR}/WireFuzzer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WireExercise.cpp ${CMAKE_SOURCE_DIR}/net/session/WireFormat.cpp)
  target_include_directories(fuzz_session_wire PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fuzz_session_wire PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_session_wire PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(fuzz_session_wire PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
endif()
