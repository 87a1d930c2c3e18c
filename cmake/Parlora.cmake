# Shared helpers for the project's folders.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(nlohmann_json 3 REQUIRED)

# The source folders, lower layers first; tests/ mirrors them.
set(PARLORA_FOLDERS
  platform/foundation platform/net platform/media platform/ui platform/services
  engines/recogniser engines/assessment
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
