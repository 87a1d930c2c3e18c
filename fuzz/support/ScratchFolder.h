#pragma once

#include <filesystem>
#include <string_view>

#include "platform/foundation/TemporaryFolder.h"

namespace fuzz {

// A fresh folder under the temporary directory ($TMPDIR), removed with its content when the object
// goes. Fuzzers keep one for the whole run as a function-local static, so it goes at exit.
class ScratchFolder : public fnd::TemporaryFolder {
public:
    ScratchFolder() : TemporaryFolder("parlora-fuzz") {}

    // Empties the folder (it stays).
    void clear() const;
    // Writes `bytes` to `name` below the folder, making its parent folders; returns the path.
    std::filesystem::path write(const std::filesystem::path& name, std::string_view bytes) const;
};

} // namespace fuzz
