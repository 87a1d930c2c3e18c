/*
 * Builds a package from the inside out as one string in memory. Sentence entries are packed first,
 * wrapped in three nested index tables, then followed by the trailer and the optional closing
 * bytes. Counts and lengths come after the data they describe, so the layout can be walked
 * backwards from its end.
 */
#include "core/package/CoursewareWriter.h"

#include <fstream>

namespace {

constexpr int32_t kLayoutVersion = 2;
constexpr int32_t kEndMarker = -1;
constexpr size_t kLockedTailBytes = 32;

int32_t length32(const std::string& bytes) { return static_cast<int32_t>(bytes.size()); }

}  // namespace

// Low byte first: 258 becomes 02 01 00 00. The unsigned copy keeps the shifts well defined for
// negative values such as the end marker.
void CoursewareWriter::appendInt32(std::string& out, int32_t value) {
    const auto raw = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((raw >> shift) & 0xFF));
}

// End offsets count from the table's own start: "ab" and "c" give abc, then 2, 3 and the count 2,
// 15 bytes in all.
std::string CoursewareWriter::table(const std::vector<std::string>& entries) {
    std::string out;
    std::vector<int32_t> ends;
    for (const std::string& entry : entries) {
        out += entry;
        ends.push_back(length32(out));
    }
    for (int32_t end : ends) appendInt32(out, end);
    appendInt32(out, static_cast<int32_t>(entries.size()));
    return out;
}

// The role's length is not stored: it is what the other five parts and the 28 bytes of numbers
// leave of the entry.
std::string CoursewareWriter::sentenceEntry(const Sentence& s) {
    std::string out = s.mp3 + s.wav + s.model + s.text + s.nativeText + s.role;
    appendInt32(out, s.part);
    appendInt32(out, s.syllables);
    for (const std::string* part : {&s.mp3, &s.wav, &s.model, &s.text, &s.nativeText})
        appendInt32(out, length32(*part));
    return out;
}

std::string CoursewareWriter::trailer(const Content& c) {
    std::string out;
    const std::pair<const std::string*, int32_t> groups[] = {
        {&c.text3, c.number3}, {&c.text2, c.number2}, {&c.text1, c.number1}};
    for (const auto& [text, number] : groups) {
        out += *text;
        appendInt32(out, length32(*text));
        appendInt32(out, number);
    }
    appendInt32(out, kLayoutVersion);
    appendInt32(out, kEndMarker);
    return out;
}

std::string CoursewareWriter::build(const Content& content, bool locked) {
    std::vector<std::string> entries;
    for (const Sentence& sentence : content.sentences) entries.push_back(sentenceEntry(sentence));
    std::string out = table({table({table(entries)})});
    out += trailer(content);
    if (locked) out.append(kLockedTailBytes, '\x5A');
    return out;
}

bool CoursewareWriter::writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in the returned state.
    out.close();
    return static_cast<bool>(out);
}
