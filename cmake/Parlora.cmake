# Shared helpers for the project's folders.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# The source folders, lower layers first; tests/ mirrors them.
set(PARLORA_FOLDERS
  platform/foundation platform/net platform/media platform/ui platform/services
  engines/recogniser engines/assessment speech
  core
  practice shell vocabulary listening exams cardscan dubbing messaging
  host/qt)

# parlora_add_folders(folder...): adds each folder below the calling one that has a CMakeLists.txt.
function(parlora_add_folders)
  foreach(folder ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()

# parlora_library(NAME DEPS dep...): a static library of every source in the calling folder and its subfolders.
function(parlora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# parlora_test(NAME LABEL label DEPS dep...): one GoogleTest executable of every test source in the calling folder.
function(parlora_test name)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
  find_package(GTest REQUIRED)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    PARLORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PARLORA_RESOURCES_DIR="${CMAKE_BINARY_DIR}/resources")
  # The resource tree the tests read is assembled by the build.
  add_dependencies(${name} parlora_resources)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${ARG_LABEL})
endfunction()

# parlora_sanitized_test(NAME LABEL label SOURCES src... LIBS lib...): the given sources (the code under test
# and the calling folder's tests, compiled again rather than linked) as one executable under AddressSanitizer
# and UndefinedBehaviorSanitizer, run as one ctest job NAME; the executable is test_NAME.
function(parlora_sanitized_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT tests)
    return()
  endif()
  set(target test_${name})
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_executable(${target} ${ARG_SOURCES} ${tests})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tools)
  target_compile_options(${target} PRIVATE ${sanitizers})
  target_link_options(${target} PRIVATE ${sanitizers})
  target_compile_definitions(${target} PRIVATE
    PARLORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PARLORA_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT 900)
endfunction()
