/*
 * Loads a JSON description into a language and a model set, and writes both out as a folder.
 * load() parses the file and hands it to parse(), which finds each part through part(), following
 * references to other files. The language is read first because the model set reader is given its
 * phones. Reading reports trouble by exceptions, which load() and parse() turn into false and an
 * error text.
 */
#include "LanguageDescription.h"

#include <fstream>
#include <stdexcept>

#include "JsonField.h"
#include "LanguageReader.h"
#include "ModelSetReader.h"

namespace fs = std::filesystem;

namespace {
constexpr int kMaxReferences = 8;

// Every input file of a model set, removed before writing so that none is left from another set
// (the tree files select tree mode, a missing mean file selects the quantised means).
const char* const kModelFiles[] = {"fxconfig.bin", "scale.bin",    "_qs.bin",     "_qstbl.bin",
                                   "_tree.bin",    "_treetbl.bin", "fxtran.cb",   "fxtran.off",
                                   "fxclust.cb",   "fxclust.off",  "fxweight.cb", "fxmean.cb",
                                   "fxerrcb.bin",  "fxenc.bin",    "fxvar.cb",    "fxgconst.cb",
                                   "fxsil.hmm",    "ROM2cls.bin",  "cls_centr.bin"};
}  // namespace

nlohmann::json LanguageDescription::readFile(const fs::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot be read");
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
}

LanguageDescription::Part LanguageDescription::part(const nlohmann::json& description, const std::string& key,
                                                    const fs::path& folder, const std::string& file, int depth) {
  const JsonField root = JsonField::file(description, file);
  root.allowOnly({"comment", "language", "models"});
  const auto field = root[key];
  // The part is copied out together with its place. A referenced file's JSON is a temporary that
  // is gone once the recursive call has returned, so a pointer into it would dangle.
  if (!field.isText()) return {field.value(), field.place()};
  const std::string name = field.text();
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
    field.fail("a referenced description is a file name in the same folder");
  }
  // The depth starts at 0, so eight references in a row are followed and a ninth is refused. This
  // also ends a file that refers to itself.
  if (depth >= kMaxReferences) field.fail("references go round or nest too deep");
  return part(readFile(folder / name), key, folder, name, depth + 1);
}

bool LanguageDescription::parse(const nlohmann::json& description, const fs::path& folder,
                                LanguageDescription& out, std::string& error) {
  try {
    // The empty file name leaves places bare, because load() adds the name of the main file. A
    // fault in a referenced file then reads like "main.json: other.json: language.phones[3]: ...".
    const Part language = part(description, "language", folder, "", 0);
    out.language = LanguageReader::read(JsonField(language.value, language.place));
    const Part models = part(description, "models", folder, "", 0);
    // out.language is already assigned when this can throw, so `out` is complete only if parse()
    // returns true.
    out.models = ModelSetReader::read(JsonField(models.value, models.place), out.language.phones);
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

bool LanguageDescription::load(const fs::path& file, LanguageDescription& out, std::string& error) {
  nlohmann::json description;
  try {
    description = readFile(file);
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  if (!parse(description, file.parent_path(), out, error)) {
    error = file.filename().string() + ": " + error;
    return false;
  }
  return true;
}

bool LanguageDescription::write(const fs::path& folder, std::string& error) const {
  std::error_code ec;
  fs::create_directories(folder / "Dict", ec);
  if (!ec) fs::create_directories(folder / "Models", ec);
  for (const char* name : kModelFiles) {
    // Each step runs only while `ec` is clear, because a later success would reset it and hide the
    // first failure. Removing a file that does not exist is not an error.
    if (!ec) fs::remove(folder / "Models" / name, ec);
  }
  if (ec) {
    error = "cannot prepare " + folder.string() + ": " + ec.message();
    return false;
  }
  if (!language.write(folder.string(), error)) return false;
  if (!ModelSetWriter::write((folder / "Models").string(), models)) {
    error = "cannot write the model set in " + (folder / "Models").string();
    return false;
  }
  return true;
}
