# The three kinds of target in the tree. SOURCES are glob patterns, relative to the calling folder.

include(GoogleTest)

# halvex_library(NAME SOURCES pattern... [PUBLIC library...] [PRIVATE library...])
function(halvex_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_SOURCES})
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# halvex_test(NAME LABEL label SOURCES pattern... LIBRARIES library...)
# Each test case runs in a process of its own.
function(halvex_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBRARIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_SOURCES})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gmock_main)
  # Test bodies are long and run once: optimising them hard costs more than it saves.
  target_compile_options(${name} PRIVATE -O1)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${ARG_LABEL})
endfunction()

# halvex_fuzzer(NAME SOURCES file... LIBRARIES library... [ARGUMENTS libFuzzer-argument...])
# As a test it runs briefly, from the inputs in tests/fuzz/corpus/NAME if there are any.
function(halvex_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;ARGUMENTS" ${ARGN})
  add_executable(fuzz-${name} ${ARG_SOURCES})
  target_link_libraries(fuzz-${name} PRIVATE ${ARG_LIBRARIES})
  target_link_options(fuzz-${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers fuzz-${name})

  set(found ${CMAKE_CURRENT_BINARY_DIR}/corpus/${name})
  file(MAKE_DIRECTORY ${found})
  file(GLOB seeds LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  add_test(NAME fuzz-${name}
           COMMAND fuzz-${name} -max_total_time=20 -timeout=60 -use_value_profile=1 ${ARG_ARGUMENTS} ${found} ${seeds})
endfunction()
