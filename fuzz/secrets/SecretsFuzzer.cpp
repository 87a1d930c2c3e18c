// libFuzzer target: "secrets.json" as found at start, read, then changed and read again.
#include "ScratchFolder.h"

#include "platform/foundation/FileSecretStore.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    const auto file = folder.write("secrets.json", std::string_view(reinterpret_cast<const char*>(data), size));
    fnd::FileSecretStore store(file);
    (void)store.get("password");
    (void)store.get("device");
    store.save("password", "pw");
    store.remove("device");
    (void)fnd::FileSecretStore(file).get("password");
    return 0;
}
