// recognise GRAMMAR_DIR WAV [--jac PATH]
// Runs one recognition as the application does and prints the result as JSON:
// {"text": the recognised words or null, "confidence": n, "returnCode": n}.
// Without --jac the compensation file is "recosession.jac" in the temporary folder.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engines/recogniser/asr/session/SoundDetect.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--jac")) {
    std::cerr << "usage: recognise GRAMMAR_DIR WAV [--jac PATH]\n";
    return 2;
  }
  const std::string jac = argc == 5 ? argv[4] : (std::filesystem::temp_directory_path() / "recosession.jac").string();
  std::optional<std::string> text;
  std::int16_t confidence = 0;
  // The engine's progress lines go to stderr so that stdout holds only the JSON.
  std::fflush(stdout);
  const int saved = dup(1);
  dup2(2, 1);
  const asr::AResult result = asr::sound_detect(argv[1], 80000, argv[2], jac, "hlrtree.bin_nouse", text, confidence);
  std::fflush(stdout);
  dup2(saved, 1);
  nlohmann::ordered_json out;
  out["text"] = text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
  out["confidence"] = confidence;
  out["returnCode"] = result.returnCode;
  std::cout << out.dump() << "\n";
  return 0;
}
