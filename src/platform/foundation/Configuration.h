#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fnd {

// Deployment values (server hosts, envelope salts, signing constants, SDK keys): the defaults
// file of the resources ("config/defaults.json") with the user's file laid over it key by key.
// Values are secrets of the deployment: never log them.
class Configuration {
public:
    Configuration() = default;
    Configuration(nlohmann::json defaults, const nlohmann::json& overrides);

    // Reads both files; a missing user file is fine, an unreadable one (or one nested deeper than
    // JsonInput::kMaxDepth) is reported (by name only) and ignored, and so is such a defaults file.
    static Configuration fromFiles(const std::filesystem::path& defaultsFile, const std::filesystem::path& userFile);
    // The defaults of the resource root with $PARLORA_CONFIG, else $XDG_CONFIG_HOME/parlora/config.json
    // (~/.config/parlora/config.json), over them.
    static std::shared_ptr<const Configuration> shared();
    static void setShared(std::shared_ptr<const Configuration> configuration);
    static std::filesystem::path userFile();

    // Values by dotted path, e.g. "envelope.salt2"; the fallback when missing or of another kind.
    std::string string(std::string_view path, const std::string& fallback = {}) const;
    std::int64_t integer(std::string_view path, std::int64_t fallback = 0) const;
    bool contains(std::string_view path) const;
    const nlohmann::json& values() const { return values_; }

private:
    const nlohmann::json* find(std::string_view path) const;

    nlohmann::json values_ = nlohmann::json::object();
};

} // namespace fnd
