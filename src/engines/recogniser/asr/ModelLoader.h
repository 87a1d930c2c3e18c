// Reads a compiled grammar folder (written by the grammar compiler) into
// RecoModels. Files are sequences of little-endian 16-bit values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engines/recogniser/asr/FolderFiles.h"
#include "engines/recogniser/asr/RecoModels.h"

namespace asr {

enum ModelLoadStatus : int {
  kModelLoadSuccess = 100,
  kModelLoadFailure = 400,
  kModelScalesFailure = 452,  // load_scales only; load_models reports 400
};

// Loads the folder (its path is joined directly with each file name, so it
// ends with "/"). networkPath / wordListPath replace "net.bin" / "word.lis"
// when not empty; with noNetwork set no network is read and, unless a word
// list path is given, no word names. The phone names come from
// "monophone.list" in the folder when present ("-" otherwise).
// Returns 100, or 400 at the first missing, short or inconsistent file; the
// models are then left empty.
int load_models(const std::string& folder, RecoModels& models, bool noNetwork = false,
                const std::string& networkPath = "", const std::string& wordListPath = "");
// The same from files read before (FolderFiles::read with the same noNetwork flag); wordList
// tells that a word-list path was given.
int load_models(const FolderFiles& files, RecoModels& models, bool noNetwork = false, bool wordList = false);
void free_models(RecoModels& models);

// Helpers, exposed for tests and tools.
std::int16_t load_n_mfcc(const std::string& path);  // first value, 0 when unreadable
// Packed flags from "config.bin": both true when the file is missing; 400 when short.
int load_model_config(const std::string& path, bool& meansPacked, bool& variancesPacked);
int load_scales(const std::string& path, RecoModels& models);
// The first value n, then n values; nothing when the file is missing or short.
std::optional<std::vector<std::int16_t>> load_model_file(const std::string& path);

}  // namespace asr
