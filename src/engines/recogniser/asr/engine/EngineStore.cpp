/*
 * Passes one closed engine's models and search area on to the next open. Taking from and filling
 * the single slot happen under the lock, while reading and loading files happen outside it, so a
 * slow load does not hold up another engine. A later close replaces what an earlier one left.
 */
#include "engines/recogniser/asr/engine/EngineStore.h"

#include <algorithm>

#include "engines/recogniser/asr/ModelLoader.h"
#include "engines/recogniser/asr/engine/SearchMemory.h"

namespace asr {

EngineStore& EngineStore::process() {
  static EngineStore store;
  return store;
}

int EngineStore::open(const std::string& folder, SearchMemory& mem) {
  std::optional<Kept> kept;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    kept.swap(kept_);
  }
  FolderFiles files = FolderFiles::read(folder);
  if (kept) mem.search = std::move(kept->search);
  if (kept && kept->models.hasNetwork() && kept->files == files) {
    mem.models = std::move(kept->models);
    // Noise compensation writes into means and only reads baseMeans, so this copy removes the
    // previous recognition's noise.
    mem.models.means = mem.models.baseMeans;
    std::fill(mem.models.perMeanCache.begin(), mem.models.perMeanCache.end(), 0);
    mem.modelFiles = std::move(files);
    return kModelLoadSuccess;
  }
  const int status = load_models(files, mem.models);
  mem.modelFiles = status == kModelLoadSuccess ? std::move(files) : FolderFiles{};
  return status;
}

void EngineStore::close(SearchMemory& mem) {
  Kept kept{std::move(mem.modelFiles), std::move(mem.models), std::move(mem.search)};
  mem.modelFiles = FolderFiles{};
  mem.models = RecoModels{};
  mem.search = BeamSearch{};
  const std::lock_guard<std::mutex> lock(mutex_);
  kept_ = std::move(kept);
}

}  // namespace asr
