// What one closed engine leaves to the next one opened in the same process.
//
// A recognition opens an engine, searches one recording and closes the engine again, most often
// on the same compiled folder as the recognition before. So closing keeps the engine's models
// (with the bytes of the files they were read from) and its search area, and the next open takes
// them: the models serve again when the folder's files hold the same bytes, with their means put
// back as loaded; otherwise they are read anew. The search area keeps its storage and is set up
// again by the engine as if new. Engines open at the same time each get their own storage.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "engines/recogniser/asr/FolderFiles.h"
#include "engines/recogniser/asr/RecoModels.h"
#include "engines/recogniser/asr/engine/BeamSearch.h"

namespace asr {

struct SearchMemory;

class EngineStore {
 public:
  // The store of this process.
  static EngineStore& process();

  // load_models of `folder` (ending in "/") into mem.models, kept ones when the bytes match, and
  // the kept search area into mem.search. 100 or 400, as load_models.
  int open(const std::string& folder, SearchMemory& mem);
  // Takes back the models and the search area of `mem`, which is left without them.
  void close(SearchMemory& mem);

 private:
  struct Kept {
    FolderFiles files;
    RecoModels models;
    BeamSearch search;
  };

  std::mutex mutex_;
  std::optional<Kept> kept_;
};

}  // namespace asr
