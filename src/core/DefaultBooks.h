#pragma once

#include <filesystem>

class DataSource;

// The books that come with the application: the resource "yuzhuang.txt" (a JSON array of book
// objects) with cover pictures under "BookImage/" and optional lesson packages.
class DefaultBooks {
public:
    static constexpr const char* kResourceName = "yuzhuang.txt";

    // Puts the default books on the shelf in order, copies their covers (and packaged lessons)
    // into the caches folder, and makes the first ready lesson the current one. A missing or
    // unparsable resource installs nothing.
    static void install(DataSource& dataSource, const std::filesystem::path& resourceRoot);
};
