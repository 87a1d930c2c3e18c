#pragma once
// Folders and programs the build places for the tests (the source tree, the assembled resources, the demo
// data, built tools). Their paths are compiled into one small source generated for each test executable
// (parlora_test_paths in cmake/Parlora.cmake), so every other test source compiles to the same object in any
// clone of the tree and the compiler cache serves a clone in another folder.
namespace testsupport {

// The path the build gave under `key` for this executable; ends the run when it gave none.
const char* builtPath(const char* key);

}  // namespace testsupport

#define PARLORA_SOURCE_DIR (::testsupport::builtPath("PARLORA_SOURCE_DIR"))
#define PARLORA_RESOURCES_DIR (::testsupport::builtPath("PARLORA_RESOURCES_DIR"))
#define PARLORA_DEMO_DIR (::testsupport::builtPath("PARLORA_DEMO_DIR"))
#define PARLORA_DEMOCONTENT (::testsupport::builtPath("PARLORA_DEMOCONTENT"))
#define PARLORA_RECOGNISE (::testsupport::builtPath("PARLORA_RECOGNISE"))
#define PARLORA_SCHOOL_SERVER (::testsupport::builtPath("PARLORA_SCHOOL_SERVER"))
#define IMTOOL_PATH (::testsupport::builtPath("IMTOOL_PATH"))
