/*
 * Makes a uniquely named folder on construction and deletes its whole tree on destruction.
 */
#include "platform/foundation/TemporaryFolder.h"

#include <stdexcept>
#include <system_error>

#include <stdlib.h>

namespace fnd {

TemporaryFolder::TemporaryFolder(const std::string& prefix)
{
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // and holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace fnd
