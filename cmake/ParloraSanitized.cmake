# The sanitizer tree: a second build of this source tree with clang, every library instrumented for
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer (PARLORA_FUZZ), in PARLORA_SANITIZED_TREE (the
# build folder's name with "-fuzz", which is where scripts/fuzz-smoke.sh runs the fuzzers). This build
# configures it and builds its sanitized test executables (parlora_sanitized_test) and its fuzzers, and this
# build's ctest runs the tests; the fuzzers link the same libraries, so the sanitized code is compiled once for
# both. Its build runs beside this build's at a lower priority, so it gets the cores mostly where this build
# leaves them idle (while the demo content is written, at its end).
option(PARLORA_SANITIZED_TESTS "Build the sanitized tests in the clang sanitizer tree beside this build" ON)
set(PARLORA_SANITIZED_TREE ${CMAKE_BINARY_DIR}-fuzz CACHE PATH "Build folder of the sanitizer tree")
set(PARLORA_SANITIZED_JOBS ${PARLORA_CORES} CACHE STRING "Compile jobs of the sanitizer tree's build")

if(PARLORA_FUZZ)
  # Inside the sanitizer tree: what the driving build asks for.
  add_custom_target(sanitized_tests)
  set(PARLORA_PLAIN_TREE "" CACHE PATH "The build that drives this sanitizer tree (its tools run unsanitized)")
elseif(PARLORA_SANITIZED_TESTS)
  find_program(PARLORA_CLANG NAMES clang)
  find_program(PARLORA_CLANGXX NAMES clang++)
  if(NOT PARLORA_CLANG OR NOT PARLORA_CLANGXX)
    message(FATAL_ERROR "The sanitized tests build with clang: install clang (scripts/install-deps.sh) or "
                        "configure with -DPARLORA_SANITIZED_TESTS=OFF")
  endif()
  include(ExternalProject)
  set(flags "-O1 -gline-tables-only")
  ExternalProject_Add(sanitized_tree
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${PARLORA_SANITIZED_TREE}
    PREFIX ${CMAKE_BINARY_DIR}/sanitized_tree
    CMAKE_GENERATOR Ninja
    CMAKE_CACHE_ARGS
      -DCMAKE_C_COMPILER:FILEPATH=${PARLORA_CLANG}
      -DCMAKE_CXX_COMPILER:FILEPATH=${PARLORA_CLANGXX}
      -DCMAKE_BUILD_TYPE:STRING=RelWithDebInfo
      -DCMAKE_C_FLAGS_RELWITHDEBINFO:STRING=${flags}
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO:STRING=${flags}
      -DPARLORA_FUZZ:BOOL=ON
      -DPARLORA_PLAIN_TREE:PATH=${CMAKE_BINARY_DIR}
    BUILD_COMMAND nice -n 10 ${CMAKE_COMMAND} --build <BINARY_DIR> --target sanitized_tests fuzzers
                  --parallel ${PARLORA_SANITIZED_JOBS}
    BUILD_ALWAYS ON
    USES_TERMINAL_BUILD ON
    INSTALL_COMMAND ""
    STEP_TARGETS configure)
endif()
