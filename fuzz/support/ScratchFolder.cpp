/*
 * Empties and fills the temporary folder that fuzzers hand to file-reading code; a failure to
 * remove an entry or make a parent folder is not reported to the caller.
 */
#include "ScratchFolder.h"

#include <fstream>

namespace fuzz {

void ScratchFolder::clear() const
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(path(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

std::filesystem::path ScratchFolder::write(const std::filesystem::path& name, std::string_view bytes) const
{
    // name must be relative, as an absolute one would replace path() altogether.
    const std::filesystem::path file = path() / name;
    std::error_code ignored;
    std::filesystem::create_directories(file.parent_path(), ignored);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

} // namespace fuzz
