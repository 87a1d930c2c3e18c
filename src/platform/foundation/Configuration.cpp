/*
 * Merges a defaults document and a user document into one JSON tree and answers lookups by dotted
 * path. Both files go through readObject, which turns a missing or unusable one into an empty
 * object, so a bad file leaves the other one's values in force. The process-wide instance is read
 * at the first shared() call and kept behind one mutex. The typed readers go through find and fall
 * back when the value is absent or of another kind.
 */
#include "platform/foundation/Configuration.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"

#include <cstdlib>
#include <mutex>

namespace fnd {
namespace {

// Objects present on both sides merge member by member; any other value, lists and null included,
// replaces the old one whole. {"a":{"x":1,"y":2}} under {"a":{"y":3}} becomes {"a":{"x":1,"y":3}}.
void overlay(nlohmann::json& base, const nlohmann::json& top) {
    for (auto it = top.begin(); it != top.end(); ++it) {
        auto existing = base.find(it.key());
        if (existing != base.end() && existing->is_object() && it->is_object())
            overlay(*existing, *it);
        else
            base[it.key()] = *it;
    }
}

nlohmann::json readObject(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return nlohmann::json::object();
    auto bytes = AtomicFile::read(file);
    auto json = bytes ? JsonInput::parse(*bytes) : nlohmann::json();
    // A failed read gives null and bad JSON a discarded value; neither is an object, so this one
    // test covers both.
    if (!json.is_object()) {
        Log::warning("Configuration", "ignoring unreadable configuration file " + file.string());
        return nlohmann::json::object();
    }
    return json;
}

std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}
std::shared_ptr<const Configuration>& sharedInstance() {
    static std::shared_ptr<const Configuration> instance;
    return instance;
}

} // namespace

Configuration::Configuration(nlohmann::json defaults, const nlohmann::json& overrides)
    : values_(defaults.is_object() ? std::move(defaults) : nlohmann::json::object()) {
    if (overrides.is_object()) overlay(values_, overrides);
}

Configuration Configuration::fromFiles(const std::filesystem::path& defaultsFile,
                                       const std::filesystem::path& userFile) {
    return Configuration(readObject(defaultsFile), readObject(userFile));
}

std::filesystem::path Configuration::userFile() {
    // An empty variable counts as unset.
    if (const char* explicitFile = std::getenv("PARLORA_CONFIG"); explicitFile && *explicitFile) return explicitFile;
    if (const char* configHome = std::getenv("XDG_CONFIG_HOME"); configHome && *configHome)
        return std::filesystem::path(configHome) / "parlora" / "config.json";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : "/tmp") / ".config" / "parlora" / "config.json";
}

std::shared_ptr<const Configuration> Configuration::shared() {
    std::lock_guard lock(sharedMutex());
    auto& instance = sharedInstance();
    // Loading under the lock keeps two first callers from reading the files twice. A configuration
    // set beforehand is returned without touching the files.
    if (!instance)
        instance = std::make_shared<const Configuration>(
            fromFiles(StorageFolders::resourceRoot() / "config" / "defaults.json", userFile()));
    return instance;
}

void Configuration::setShared(std::shared_ptr<const Configuration> configuration) {
    std::lock_guard lock(sharedMutex());
    sharedInstance() = std::move(configuration);
}

// The returned pointer aims into values_ and lasts no longer than it does. For "a.b" the loop
// finds "a", cuts "a." off and finds "b" inside it, so a key that itself contains a dot cannot be
// reached.
const nlohmann::json* Configuration::find(std::string_view path) const {
    const nlohmann::json* node = &values_;
    while (true) {
        auto dot = path.find('.');
        auto name = path.substr(0, dot);
        if (!node->is_object()) return nullptr;
        auto it = node->find(name);
        if (it == node->end()) return nullptr;
        node = &*it;
        if (dot == std::string_view::npos) return node;
        path.remove_prefix(dot + 1);
    }
}

std::string Configuration::string(std::string_view path, const std::string& fallback) const {
    auto node = find(path);
    return node && node->is_string() ? node->get<std::string>() : fallback;
}

std::int64_t Configuration::integer(std::string_view path, std::int64_t fallback) const {
    auto node = find(path);
    return node ? JsonInput::integerOf(*node, fallback) : fallback;
}

bool Configuration::contains(std::string_view path) const { return find(path) != nullptr; }

} // namespace fnd
