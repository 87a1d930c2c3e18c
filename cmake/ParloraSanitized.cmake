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
  # Inside the sanitizer tree: what the driving build asks for, of the libraries only what it uses.
  add_custom_target(sanitized_tests)
  include(${CMAKE_CURRENT_LIST_DIR}/ParloraFuzzSlices.cmake)
  # Leaves out the fuzzers' coverage instrumentation, keeping the sanitizers (code that only the tests run).
  set(PARLORA_NO_COVERAGE -fno-sanitize=fuzzer-no-link)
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

# parlora_uncovered_copy(OUT LIBRARY): in the sanitizer tree, LIBRARY_uncovered: LIBRARY's sources compiled once
# more, under the same sanitizers and options but without the fuzzers' coverage instrumentation. Its counters and
# comparison hooks more than double the time of code that computes (the card reader's tests: 28 s a shard with
# them, 13 without), and only the fuzzers use them. Worth it for a small library that a sanitized test runs for
# minutes; the copy is built only for the tests that ask for it.
function(parlora_uncovered_copy out library)
  set(copy ${library}_uncovered)
  set(${out} ${copy} PARENT_SCOPE)
  if(TARGET ${copy})
    return()
  endif()
  get_target_property(source_dir ${library} SOURCE_DIR)
  get_target_property(sources ${library} SOURCES)
  set(absolute "")
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
    # A source's own options (set in its folder) hold in the copy too.
    get_source_file_property(options ${source} DIRECTORY ${source_dir} COMPILE_OPTIONS)
    if(options)
      set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${options}")
    endif()
    list(APPEND absolute ${source})
  endforeach()
  add_library(${copy} STATIC ${absolute})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES
                   INTERFACE_INCLUDE_DIRECTORIES INTERFACE_COMPILE_DEFINITIONS INTERFACE_LINK_LIBRARIES)
    get_target_property(value ${library} ${property})
    if(value)
      set_property(TARGET ${copy} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  target_compile_options(${copy} PRIVATE ${PARLORA_NO_COVERAGE})
endfunction()
