#pragma once

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <string>

namespace schoolserver {

// The JSON object a site of the school server keeps in its data folder.
class SiteData {
public:
    // The object in `folder`/`fileName`; nothing when the file is not there. A file that is no JSON
    // object stops the server (std::runtime_error naming it).
    static std::optional<nlohmann::json> read(const std::filesystem::path& folder, const std::string& fileName);
};

} // namespace schoolserver
