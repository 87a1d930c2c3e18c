// callflex: compiles one grammar into a compiled grammar folder.
//   callflex DATA_DIR LANG "GRAMMAR TEXT" OUT_DIR
// The exit status is CallFlex's result: 0 compiled, 1 language not loaded, 2 grammar error,
// 3 a compiled file could not be written.
#include <iostream>

#include "engines/recogniser/compiler/CallFlex.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: callflex DATA_DIR LANG \"GRAMMAR TEXT\" OUT_DIR\n";
    return 64;
  }
  return CallFlex(argv[1], argv[3], argv[4], argv[2]);
}
