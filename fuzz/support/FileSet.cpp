/*
 * Turns a folder's files into one flat byte string and back. read() collects the files, pack()
 * lays them end to end as records, and unpack() walks such bytes, which may be damaged at any
 * point. Names are checked with isSafeName() only in unpack(), so a name that pack() accepted can
 * still be skipped there.
 */
#include "FileSet.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fuzz {

std::vector<FileSet::File> FileSet::unpack(const std::uint8_t* data, std::size_t size)
{
    std::vector<File> files;
    std::size_t at = 0;
    while (at < size) {
        const std::size_t nameLength = data[at++];
        // at is at most size here, so the subtraction cannot wrap. The 4 covers the length field
        // read below; a record cut short before its content ends the walk, and the files found so
        // far are kept.
        if (size - at < nameLength + 4)
            break;
        std::string name(reinterpret_cast<const char*>(data + at), nameLength);
        at += nameLength;
        std::size_t length = 0;
        for (int i = 0; i < 4; ++i)
            length |= static_cast<std::size_t>(data[at + i]) << (8 * i);
        at += 4;
        length = std::min(length, size - at);
        if (isSafeName(name))
            files.emplace_back(std::move(name), std::string(reinterpret_cast<const char*>(data + at), length));
        // Moves past the content of a skipped record too, so the next record is still found.
        at += length;
    }
    return files;
}

std::string FileSet::pack(const std::vector<File>& files)
{
    std::string out;
    for (const auto& [name, content] : files) {
        out += static_cast<char>(name.size());
        out += name;
        // Lowest byte first, as unpack() reads it: 300 bytes of content give 2c 01 00 00.
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((content.size() >> (8 * i)) & 0xff);
        out += content;
    }
    return out;
}

std::vector<FileSet::File> FileSet::read(const std::filesystem::path& folder)
{
    std::vector<File> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(entry.path().lexically_relative(folder).generic_string(),
                           std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // Directory iteration has no fixed order; sorting makes the same folder pack to the same
    // bytes.
    std::sort(files.begin(), files.end());
    return files;
}

bool FileSet::isSafeName(const std::string& name)
{
    if (name.empty() || name.size() > 255)
        return false;
    const bool allowed = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-' || c == '/';
    });
    if (!allowed)
        return false;
    std::istringstream parts(name);
    std::string part;
    std::size_t count = 0;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..")
            return false;
        ++count;
    }
    // getline yields no empty part after a final slash, so "a/" passes the loop and is refused
    // here; "/a" already failed on its empty first part.
    return count > 0 && name.back() != '/';
}

} // namespace fuzz
