#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>

namespace papertool {

// Writes a paper package from a JSON description, straight from the package format (never through the
// application's reader), so that tests and the demo data can make good, broken and hostile papers:
//
//   "exam": {name: text|null, ...}       the exam element's values in order; null leaves the element out
//   "groupsBesideExam": bool             groups as siblings of the exam element (default: inside it)
//   "groups": [{ "values": {...}, "lists": [{"name": "chooseList", "item": "choose",
//                "items": [{name: text, ...}]}] }]
//   "events": [{name: text, ...}]        event.xml's "time" elements; absent: no event.xml
//   "examXml", "eventXml": text          the file's whole text instead of the one made from the values
//   "writeExamXml": false                no exam.xml
//   "pictures": [{"name", "width", "height", "rgb": [r, g, b]}]     PNG pictures
//   "audio": {"seconds": s, "hz": f} or {"file": path}              0.mp3 (a tone, or a copied file)
//   "raw": [{"name", "text"} | {"name", "fill": bytes} | {"name", "link"} | {"name", "text", "badCrc": true}]
//                                         extra entries with any name, links and broken checksums
// Entries come in this order: exam.xml, event.xml, 0.mp3, the pictures, the raw entries.
// Throws std::runtime_error naming what is wrong.
class PaperWriter {
public:
    static void make(const nlohmann::ordered_json& recipe, const std::filesystem::path& zip,
                     const std::filesystem::path& specFolder = {});

    static std::string examXml(const nlohmann::ordered_json& recipe);
    static std::string eventXml(const nlohmann::ordered_json& recipe);
    // XML text with &, < and > escaped.
    static std::string escaped(const std::string& text);
    // A tone of `seconds` at `hz` as 44.1 kHz mono MP3 bytes.
    static std::string toneMp3(double seconds, double hz);
};

} // namespace papertool
