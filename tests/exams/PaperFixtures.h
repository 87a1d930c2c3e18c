#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

// The papers of the timed-test tests, as papertool descriptions, and a way to write them.
namespace paperfixtures {

using Json = nlohmann::ordered_json;

// (a) listening: a choice group with picture options and a blank group; type-2 and type-4 events.
Json listeningPaper();
// (b) spoken: read aloud with isDuan "2" (three repeats) and "1", question and statement groups; type-1
// and type-3 events.
Json spokenPaper();
// (c) no events and no event.xml.
Json noEventsPaper();
// A recipe with one group of the given type holding one item in the list counted for it.
Json oneGroupPaper(const std::string& groupType);

// Writes the package Documents/<name>.zip (or any path) with papertool's writer.
void writePaper(const Json& recipe, const std::filesystem::path& zip);

} // namespace paperfixtures
