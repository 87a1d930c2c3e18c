// callflex: compiles one grammar into a compiled grammar folder.
//   callflex DATA_DIR LANG "GRAMMAR TEXT" OUT_DIR
// The exit status is CallFlex's result: 0 compiled, 1 language not loaded, 2 grammar error,
// 3 the output folder is missing, a compiled file could not be written or the grammar is too large
// for the compiled format; a failure also says why on standard error.
#include <iostream>

#include "engines/recogniser/compiler/CallFlex.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: callflex DATA_DIR LANG \"GRAMMAR TEXT\" OUT_DIR\n";
    return 64;
  }
  const CallFlexResult result = CallFlexWithReason(argv[1], argv[3], argv[4], argv[2]);
  if (result.code != 0) std::cerr << "callflex: " << result.reason << "\n";
  return result.code;
}
