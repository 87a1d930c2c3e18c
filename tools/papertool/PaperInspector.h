#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

class YCExamModel;
class YCEventModel;

namespace papertool {

// What the application reads from a paper: its models and whether it can be taken.
class PaperInspector {
public:
    struct Outcome {
        nlohmann::ordered_json report;     // {"exam": ..., "events": ..., "supported": bool}
        std::optional<std::string> refusal;  // why the package was refused
    };

    // A zip is unpacked (as the paper list does) into a temporary folder first; a folder is read as it is.
    static Outcome inspect(const std::filesystem::path& zipOrFolder);

    static nlohmann::ordered_json examJson(const YCExamModel& exam);
    static nlohmann::ordered_json eventJson(const YCEventModel& events);
};

} // namespace papertool
