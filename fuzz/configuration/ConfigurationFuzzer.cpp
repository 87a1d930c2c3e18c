// libFuzzer target: the configuration file, read as the user's file over the committed defaults
// and as the defaults file itself, then asked for values as the application asks for them.
#include "ScratchFolder.h"

#include "platform/foundation/Configuration.h"

#include <cstdint>
#include <string_view>

namespace {

void ask(const fnd::Configuration& configuration)
{
    for (const char* path : {"envelope.salt2", "servers.central", "servers", "", ".", "a..b"}) {
        (void)configuration.string(path);
        (void)configuration.integer(path);
        (void)configuration.contains(path);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    static const std::filesystem::path defaults = PARLORA_RESOURCES_DIR "/config/defaults.json";
    const auto file = folder.write("config.json", std::string_view(reinterpret_cast<const char*>(data), size));
    ask(fnd::Configuration::fromFiles(defaults, file));
    ask(fnd::Configuration::fromFiles(file, folder.path() / "missing.json"));
    return 0;
}
