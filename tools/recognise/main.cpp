// recognise GRAMMAR_DIR WAV [--jac PATH]
// Runs one recognition as the application does and prints the result as JSON:
// {"text": the recognised words or null, "confidence": n, "returnCode": n}.
// Word names that are not UTF-8 are printed with replacement characters.
// Without --jac the compensation file is "recosession.jac" in a temporary folder of this run's
// own, removed at the end.
// Exit status: 0 recognised (the text may still be the filler), 1 the recogniser could not run or
// its search ran out of room for the grammar (returnCode not 0), 2 wrong arguments, 3 the audio
// cannot be read.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engines/StdoutRedirect.h"
#include "engines/recogniser/asr/RecoFA.h"
#include "engines/recogniser/asr/session/SoundDetect.h"
#include "platform/foundation/TemporaryFolder.h"

namespace {

// True when the recogniser's frame source delivers a first frame of the recording.
bool audioReadable(const std::string& path) {
  asr::RecoFA source;
  if (source.init(asr::RecoFAConfig{}, path) != asr::kRecoFASuccess || source.open() != asr::kRecoFASuccess ||
      source.start() != asr::kRecoFASuccess) {
    return false;
  }
  std::vector<std::int16_t> frame(160);
  int queued = 0;
  const bool readable = source.getframe(frame.data(), 1, queued) == asr::kRecoFASuccess;
  source.stop();
  source.close();
  return readable;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--jac")) {
    std::cerr << "usage: recognise GRAMMAR_DIR WAV [--jac PATH]\n";
    return 2;
  }
  std::optional<fnd::TemporaryFolder> folder;
  if (argc != 5) {
    try {
      folder.emplace("recognise");
    } catch (const std::runtime_error& e) {
      std::cerr << "recognise: " << e.what() << "\n";
      return 1;
    }
  }
  const std::string jac = argc == 5 ? argv[4] : (folder->path() / "recosession.jac").string();
  std::optional<std::string> text;
  std::int16_t confidence = 0;
  bool readable = false;
  asr::AResult result;
  {
    const StdoutRedirect toStderr(STDERR_FILENO);  // stdout holds only the JSON
    readable = audioReadable(argv[2]);
    result = asr::sound_detect(argv[1], asr::kApplicationMemorySize, argv[2], jac, asr::kApplicationTreeName, text,
                                confidence);
  }
  nlohmann::ordered_json out;
  out["text"] = text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
  out["confidence"] = confidence;
  out["returnCode"] = result.returnCode;
  std::cout << out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  if (!readable) {
    std::cerr << "recognise: cannot read the audio of " << argv[2] << "\n";
    return 3;
  }
  return result.returnCode == 0 ? 0 : 1;
}
