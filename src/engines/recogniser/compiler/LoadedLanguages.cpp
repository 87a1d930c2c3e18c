/*
 * Keeps recently used languages in memory for the whole process and hands them out as shared
 * pointers. Each call to get() stamps the language's files and looks for an entry with the same
 * key; equal stamps mean the kept language is returned, otherwise it is read again. The list is
 * ordered by last use and guarded by one mutex, which is also held while reading.
 */
#include "engines/recogniser/compiler/LoadedLanguages.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <list>
#include <mutex>
#include <tuple>
#include <vector>

namespace {
namespace fs = std::filesystem;

// What a language was read from: every file of its folder, its dictionary folder and its model
// folder, with sizes and modification times.
struct FileStamp {
  std::string path;
  uintmax_t size = 0;
  fs::file_time_type::rep written = 0;
  bool operator==(const FileStamp&) const = default;
};

// Lists the regular files directly in the folder, without descending into subfolders. A folder
// that cannot be opened gives an empty list rather than an exception, and the fault is left for
// the reading itself to report.
void stampFolder(const fs::path& folder, std::vector<FileStamp>& out) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (!it->is_regular_file(ignored)) continue;
    const uintmax_t size = it->file_size(ignored);
    const auto written = it->last_write_time(ignored).time_since_epoch().count();
    out.push_back(FileStamp{it->path().string(), size, written});
  }
  // Directory order is unspecified, so without sorting two stamps of unchanged files could compare
  // as different.
  std::sort(out.begin(), out.end(), [](const FileStamp& a, const FileStamp& b) { return a.path < b.path; });
}

std::vector<FileStamp> stampsOf(const std::string& languageFolder, const std::string& dictFolder,
                                const std::string& modelsFolder) {
  std::vector<FileStamp> stamps;
  for (const std::string& folder :
       {languageFolder, languageFolder + "/" + dictFolder, languageFolder + "/" + modelsFolder}) {
    std::vector<FileStamp> files;
    stampFolder(folder, files);
    stamps.push_back(FileStamp{folder, files.size(), 0});  // marks where a folder's files begin
    stamps.insert(stamps.end(), files.begin(), files.end());
  }
  return stamps;
}

struct Entry {
  // The same language with other dictionary flags or another model folder is an entry of its own.
  std::tuple<std::string, std::string, std::string, int> key;  // folders and dictionary flags
  std::vector<FileStamp> stamps;
  std::shared_ptr<const LoadedLanguages::Language> language;
};

std::shared_ptr<const LoadedLanguages::Language> read(const std::string& dataFolder,
                                                      const std::string& language,
                                                      const std::string& dictFolder,
                                                      const std::string& modelsFolder,
                                                      int dictFlags, int& status) {
  auto loaded = std::make_shared<LoadedLanguages::Language>();
  if (loaded->dictionary.LoadDictionary(dataFolder, language, dictFolder, dictFlags) != 0) {
    status = 2;
    return nullptr;
  }
  // The status of the model set is passed on unchanged; a half-read language is dropped with
  // `loaded`.
  status = loaded->models.load(dataFolder + "/" + language + "/" + modelsFolder);
  return status == 0 ? loaded : nullptr;
}
}  // namespace

std::shared_ptr<const LoadedLanguages::Language> LoadedLanguages::get(
    const std::string& dataFolder, const std::string& language, const std::string& dictFolder,
    const std::string& modelsFolder, int dictFlags, int& status) {
  static std::mutex mutex;
  static std::list<Entry> kept;  // the one used last first
  const std::string languageFolder = dataFolder + "/" + language;
  // Stamped before anything is read: if a file changes during the reading, the kept stamps are the
  // older ones and the next call reads the language again.
  Entry wanted{{languageFolder, dictFolder, modelsFolder, dictFlags},
               stampsOf(languageFolder, dictFolder, modelsFolder),
               nullptr};
  status = 0;
  // Held through read(), so callers asking for the same language at once wait for one reading
  // instead of each doing their own. Callers for other languages wait too.
  std::lock_guard lock(mutex);
  auto it = std::find_if(kept.begin(), kept.end(), [&](const Entry& e) { return e.key == wanted.key; });
  if (it != kept.end() && it->stamps == wanted.stamps) {
    // Moves the entry to the front without copying it, and `it` stays valid for the return.
    kept.splice(kept.begin(), kept, it);
    return it->language;
  }
  // The outdated entry goes before the new reading, so a failure leaves nothing under this key.
  // Callers still holding the old language keep it alive through their shared pointers.
  if (it != kept.end()) kept.erase(it);
  wanted.language = read(dataFolder, language, dictFolder, modelsFolder, dictFlags, status);
  if (!wanted.language) return nullptr;
  kept.push_front(std::move(wanted));
  // A fifth language pushes out the one at the back, which was used longest ago.
  if (kept.size() > kKept) kept.pop_back();
  return kept.front().language;
}
