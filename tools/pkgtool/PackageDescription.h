#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/package/CoursewareWriter.h"

// The JSON description of a lesson package:
//   {"text1": "", "number1": 0, "text2": "", "number2": 0, "text3": "", "number3": 0,
//    "sentences": [{"role": "", "text": "", "nativeText": "", "part": 0, "syllables": 0,
//                   "mp3": FILE, "wav": FILE, "model": FILE}]}
// FILE is a path relative to the description's folder; a missing or empty one
// gives an empty part. Listing a package prints the same description with
// "audio" (1 teacher audio, 2 reference recording) in place of the files.
namespace PackageDescription {

// Reads the description and the files it names; throws std::runtime_error on failure.
CoursewareWriter::Content load(const std::filesystem::path& descriptionFile);
// The description of a package read with the reader (locked layout first);
// throws std::runtime_error when the package cannot be read.
nlohmann::json list(const std::string& packagePath);

}  // namespace PackageDescription
