#pragma once

#include <string>
#include <vector>

namespace amtrain {

// Recognises evaluation recordings with Debian's pocketsphinx and its US English model, for the
// comparison column of `amtrain eval`: each distinct list of options becomes a JSGF grammar of
// those alternatives (no filler), each recording is resampled to the 16 kHz the model expects
// (sox), and pocketsphinx_batch gives one hypothesis per recording. Read at evaluation time only.
class TeacherRecognition {
 public:
  struct Request {
    std::string wav;
    std::vector<std::string> options;
  };

  // True when pocketsphinx_batch, sox and the model are installed.
  static bool available();
  // The hypothesis for every request, in order ("" when nothing was recognised or the grammar
  // could not be searched), working in WORK, on up to `threads` processes at once.
  static std::vector<std::string> recognise(const std::vector<Request>& requests, const std::string& work,
                                            int threads);
  // A path as one shell word: the commands' own folders and the recordings.
  static std::string shellWord(const std::string& path);
  // The JSGF grammar of the options.
  static std::string grammarOf(const std::vector<std::string>& options);
};

}  // namespace amtrain
