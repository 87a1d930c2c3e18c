#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engines/recogniser/compiler/LanguageWriter.h"
#include "engines/recogniser/compiler/ModelSetWriter.h"

// A language folder described in readable JSON: {"language": {...}, "models": {...}} (see
// tools/langkit/README.md). A part given as a file name instead of an object is the same part of
// that description file, which must lie in the same folder.
class LanguageDescription {
 public:
  LanguageWriter language;
  ModelSetWriter::Description models;

  // False with an error text naming the file and the place when the description cannot be read
  // or is not sound.
  static bool load(const std::filesystem::path& file, LanguageDescription& out, std::string& error);
  // The same for a parsed description; `folder` is where referenced files are looked up.
  static bool parse(const nlohmann::json& description, const std::filesystem::path& folder,
                    LanguageDescription& out, std::string& error);

  // Writes the language folder: "cAttValue.txt", "onewphone.list", the letter trees, "Dict" and
  // "Models" (model-set files the description does not hold are removed from "Models").
  bool write(const std::filesystem::path& folder, std::string& error) const;

 private:
  struct Part {
    nlohmann::json value;
    std::string place;
  };
  static Part part(const nlohmann::json& description, const std::string& key,
                   const std::filesystem::path& folder, const std::string& file, int depth);
  static nlohmann::json readFile(const std::filesystem::path& file);
};
