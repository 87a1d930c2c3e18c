/*
 * Reads lesson packages from the end backwards: first a trailer with a version and three texts,
 * then nested tables whose offsets stand behind their entries. The Courseware functions come in
 * pairs that differ only in the tail bytes skipped, 0 or 32 for the locked layout. Each call opens
 * the package anew, reads the trailer, goes through entry 1 twice to reach the sentence table, and
 * then takes the lesson's information, one sentence's texts or its files. A failure comes back as
 * a code that tells which step gave up.
 */
#include "core/package/CoursewareReader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/package/PackageFile.h"

namespace {

// In the locked layout these bytes follow the end marker; they are skipped and not interpreted.
constexpr int64_t kLockedTailBytes = 32;
constexpr int32_t kLayoutVersion = 2;
constexpr int32_t kEndMarker = -1;
constexpr int64_t kTextCapacity = 1024;  // including the terminating zero
constexpr int64_t kSentenceFooterBytes = 28;  // part, syllables and five lengths

// Where one trailer text lies, counted from the start of the file. The text itself is read later,
// by copyText.
struct TrailerText {
    int32_t number = 0;
    int64_t offset = 0;
    int64_t length = 0;
};

// texts[0] is the group nearest the end of the file, because the trailer is read backwards.
// dataEnd is the start of the last group read, which is also where the data region stops.
struct Trailer {
    TrailerText texts[3];
    int64_t dataEnd = 0;
};

// The bounds are file offsets, with `end` exclusive. An entry holds teacher audio (m bytes),
// recording (w), model (k), text (t), native text (n) and the role text, followed by the footer.
// The role length is not stored but worked out by sentenceLengthsFit.
struct SentenceEntry {
    int64_t start = 0;
    int64_t end = 0;
    int32_t m = 0, w = 0, k = 0, t = 0, n = 0;
    int64_t roleLength = 0;
    int32_t part = 0;
    int32_t syllables = 0;
};

// Reads the trailer groups (text, length, number) backwards from the version.
int readTrailer(const PackageFile& file, int64_t tailBytes, Trailer& trailer) {
    const int64_t tail = file.size() - tailBytes;
    int32_t version = 0, marker = 0;
    if (!file.readInt32(tail - 8, version) || !file.readInt32(tail - 4, marker) ||
        version != kLayoutVersion || marker != kEndMarker)
        return kCoursewareBadTrailer;
    int64_t position = tail - 8;
    // Each group is text, length, number. With the version at 100, the number is at 96, the length
    // at 92 and a 10-byte text at 82, which is where the next group ends.
    for (TrailerText& text : trailer.texts) {
        int32_t length = 0;
        if (!file.readInt32(position - 4, text.number) || !file.readInt32(position - 8, length) || length < 0)
            return kCoursewareBadTrailer;
        text.length = length;
        text.offset = position - 8 - text.length;
        if (text.offset < 0) return kCoursewareBadTrailer;
        position = text.offset;
    }
    trailer.dataEnd = position;
    return kCoursewareOk;
}

// Bounds of the sentence table: entry 1 of entry 1 of the data region.
int locateSentenceTable(const PackageFile& file, int64_t dataEnd, int64_t& start, int64_t& end) {
    int64_t secondStart = 0, secondEnd = 0;
    if (getfile_V002(file, 0, dataEnd, 1, &secondStart, &secondEnd) != 0) return kCoursewareNoTopEntry;
    if (getfile_V002(file, secondStart, secondEnd, 1, &start, &end) != 0) return kCoursewareNoSecondEntry;
    return kCoursewareOk;
}

// The order is fixed: the table's count stands just before dataEnd, which is known only after the
// trailer has been read.
int openSentenceTable(const PackageFile& file, int64_t tailBytes, Trailer& trailer, int64_t& start, int64_t& end) {
    if (!file.isOpen()) return kCoursewareCannotOpen;
    if (int code = readTrailer(file, tailBytes, trailer)) return code;
    return locateSentenceTable(file, trailer.dataEnd, start, end);
}

// The role text gets what the other parts leave over. An entry of 200 bytes with lengths 50, 60,
// 20, 15 and 10 leaves 200 - 28 - 155 = 17 bytes; a negative rest means the lengths contradict the
// entry.
bool sentenceLengthsFit(SentenceEntry& entry) {
    const int32_t lengths[] = {entry.m, entry.w, entry.k, entry.t, entry.n};
    // Five 32-bit lengths can add up to more than 32 bits hold, hence the wider sum.
    int64_t sum = 0;
    for (int32_t length : lengths) {
        if (length < 0) return false;
        sum += length;
    }
    entry.roleLength = entry.end - entry.start - kSentenceFooterBytes - sum;
    return entry.roleLength >= 0;
}

int findSentence(const PackageFile& file, int64_t tailBytes, int sentence, SentenceEntry& entry) {
    Trailer trailer;
    int64_t tableStart = 0, tableEnd = 0;
    if (int code = openSentenceTable(file, tailBytes, trailer, tableStart, tableEnd)) return code;
    if (getfile_V002(file, tableStart, tableEnd, sentence, &entry.start, &entry.end) != 0)
        return kCoursewareNoSentence;
    // The order of these tests matters: the size test keeps the footer reads inside the entry, and
    // the lengths must be filled in before sentenceLengthsFit adds them up.
    if (entry.end - entry.start < kSentenceFooterBytes ||
        !wavpartition_V002(file, entry.end, &entry.m, &entry.w, &entry.k, &entry.t, &entry.n) ||
        !sentenceLengthsFit(entry) || !file.readInt32(entry.end - 28, entry.part) ||
        !file.readInt32(entry.end - 24, entry.syllables))
        return kCoursewareBadSentence;
    return kCoursewareOk;
}

// Copies at most 1023 bytes of a stored text, cut at a UTF-8 character
// boundary, and ends it with a zero byte.
bool copyText(const PackageFile& file, int64_t offset, int64_t length, char (&target)[kTextCapacity]) {
    std::string bytes;
    // Reads up to 1024 bytes, one more than can be kept, so that the byte after the cut can be
    // examined.
    if (!file.readBytes(offset, std::min(length, kTextCapacity), bytes)) return false;
    size_t cut = bytes.size();
    // A long text is first cut at 1023, and the cut moves back while the byte there continues a
    // character. A three-byte character starting at 1022 is therefore dropped whole and 1022 bytes
    // remain.
    if (length >= kTextCapacity) {
        cut = kTextCapacity - 1;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    }
    std::memcpy(target, bytes.data(), cut);
    target[cut] = '\0';
    return true;
}

int readInfo(const char* path, int64_t tailBytes, CoursewareInfo* info) {
    // A std::string cannot be built from a null pointer, so a null path becomes an empty one.
    PackageFile file(path ? path : "");
    Trailer trailer;
    int64_t tableStart = 0, tableEnd = 0;
    if (int code = openSentenceTable(file, tailBytes, trailer, tableStart, tableEnd)) return code;
    int32_t count = 0;
    if (!getfile_num_V002(file, tableStart, tableEnd, &count)) return kCoursewareNoSentence;
    char (*texts[3])[kTextCapacity] = {&info->text1, &info->text2, &info->text3};
    int32_t* numbers[3] = {&info->number1, &info->number2, &info->number3};
    for (int i = 0; i < 3; ++i) {
        if (!copyText(file, trailer.texts[i].offset, trailer.texts[i].length, *texts[i]))
            return kCoursewareBadTrailer;
        *numbers[i] = trailer.texts[i].number;
    }
    // Set last. After any failure above, `info` may be partly filled and must not be used.
    info->sentenceCount = count;
    return kCoursewareOk;
}

int readSentenceInfo(const char* path, int64_t tailBytes, int sentence, CoursewareSentenceInfo* info) {
    PackageFile file(path ? path : "");
    SentenceEntry entry;
    if (int code = findSentence(file, tailBytes, sentence, entry)) return code;
    // The parts lie back to back. With the entry at 1000 and m, w, k of 50, 60 and 20, the text
    // starts at 1130.
    const int64_t textStart = entry.start + entry.m + entry.w + entry.k;
    const int64_t nativeStart = textStart + entry.t;
    const int64_t roleStart = nativeStart + entry.n;
    if (!copyText(file, textStart, entry.t, info->text) ||
        !copyText(file, nativeStart, entry.n, info->nativeText) ||
        !copyText(file, roleStart, entry.roleLength, info->roleText))
        return kCoursewareBadSentence;
    info->part = entry.part;
    info->syllables = entry.syllables;
    // Bit 0 tells of teacher audio and bit 1 of a recording, so a sentence with both gives 3.
    info->audioFlags = (entry.m != 0 ? 1 : 0) + (entry.w != 0 ? 2 : 0);
    return kCoursewareOk;
}

// The temporary name lies in the target's folder, so the later rename stays within that folder.
std::string partName(const std::string& path) { return path + ".part"; }

// Writes bytes under a temporary name next to the target; the caller renames it.
bool writePart(const char* path, std::string_view bytes) {
    if (!path || !*path) return false;
    std::FILE* out = std::fopen(partName(path).c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a failing fclose counts as a failed
    // write. The file is closed even after a short write.
    const bool closed = std::fclose(out) == 0;
    if (written && closed) return true;
    std::remove(partName(path).c_str());
    return false;
}

// On POSIX systems rename replaces an existing target in one step, so readers see the old file or
// the complete new one. If it fails, the temporary file is removed.
bool commitPart(const char* path) {
    if (std::rename(partName(path).c_str(), path) == 0) return true;
    std::remove(partName(path).c_str());
    return false;
}

// Writes the recording and the model together: either both land or neither.
bool writeRecordingAndModel(const char* wavPath, std::string_view wav, const char* modelPath, std::string_view model) {
    // Both temporary files are written completely before the first rename, so a failed write
    // leaves the existing targets as they were.
    if (!writePart(wavPath, wav)) return false;
    if (!writePart(modelPath, model)) {
        std::remove(partName(wavPath).c_str());
        return false;
    }
    if (!commitPart(wavPath)) {
        std::remove(partName(modelPath).c_str());
        return false;
    }
    return commitPart(modelPath);
}

int extractSentence(const char* path, int64_t tailBytes, int sentence, int* written, const char* mp3Path,
                    const char* wavPath, const char* modelPath) {
    PackageFile file(path ? path : "");
    SentenceEntry entry;
    if (int code = findSentence(file, tailBytes, sentence, entry)) return code;
    std::string block;
    // The three binary parts open the entry, so one read fetches them all. The views taken below
    // point into `block`, which has to outlive them.
    if (!file.readBytes(entry.start, int64_t{entry.m} + entry.w + entry.k, block)) return kCoursewareBadSentence;
    const std::string_view bytes(block);
    int count = 0;
    const auto report = [&](int files) {
        count += files;
        if (written) *written = count;
    };
    // Sets the caller's counter to 0 even when no file follows. Failures before this point leave
    // it untouched.
    report(0);
    // Teacher audio is finished on its own: if the recording fails afterwards, this file stays and
    // the counter remains 1.
    if (entry.m > 0) {
        if (!writePart(mp3Path, bytes.substr(0, entry.m)) || !commitPart(mp3Path)) return kCoursewareBadSentence;
        report(1);
    }
    // The model is written only along with a recording. Without one, neither path is touched and
    // the call still succeeds.
    if (entry.w > 0) {
        if (!writeRecordingAndModel(wavPath, bytes.substr(entry.m, entry.w), modelPath,
                                    bytes.substr(size_t(entry.m) + entry.w, entry.k)))
            return kCoursewareBadSentence;
        report(2);
    }
    return kCoursewareOk;
}

}  // namespace

// Finds entry c, counted from 1, in the table occupying a up to b: the entries, one end offset per
// entry relative to a, then the count. Returns 0 on success, 2 when the count is unusable and 1
// for a missing or inconsistent entry; the outputs are set only on success.
int getfile_V002(const PackageFile& file, int64_t a, int64_t b, int64_t c, int64_t* start, int64_t* end) {
    int32_t count = 0;
    if (!getfile_num_V002(file, a, b, &count)) return 2;
    if (c < 1 || c > count) return 1;
    // With a = 0, b = 112 and three entries, the offsets begin at 112 - 4 - 12 = 96, and entry 2
    // is bounded by the values at 96 and 100.
    const int64_t endsAt = b - 4 - 4 * int64_t{count};
    const int64_t entriesLength = endsAt - a;
    int32_t previous = 0, current = 0;
    // An entry starts where its predecessor ends. Entry 1 has none, so `previous` stays 0 and it
    // starts at a.
    if (c > 1 && !file.readInt32(endsAt + 4 * (c - 2), previous)) return 1;
    if (!file.readInt32(endsAt + 4 * (c - 1), current)) return 1;
    // Equal offsets are accepted and give an empty entry; decreasing ones, or ones reaching into
    // the offset list, are not.
    if (previous < 0 || current < previous || current > entriesLength) return 1;
    *start = a + previous;
    *end = a + current;
    return 0;
}

bool getfile_num_V002(const PackageFile& file, int64_t a, int64_t b, int32_t* count) {
    if (a < 0 || b < a + 4 || !file.contains(a, b - a)) return false;
    int32_t stored = 0;
    if (!file.readInt32(b - 4, stored)) return false;
    // The offsets must fit before the count: a table of 16 bytes has room for 12 / 4 = 3 at most.
    // The product is taken in 64 bits so that a huge count cannot wrap round.
    if (stored < 0 || 4 * int64_t{stored} > b - a - 4) return false;
    *count = stored;
    return true;
}

// The lengths fill the last 20 bytes of the entry, in the order of the parameters. Their values
// are not checked here; findSentence does that through sentenceLengthsFit.
bool wavpartition_V002(const PackageFile& file, int64_t entryEnd, int32_t* m, int32_t* w, int32_t* k, int32_t* t,
                       int32_t* n) {
    int32_t* lengths[] = {m, w, k, t, n};
    for (int i = 0; i < 5; ++i)
        if (!file.readInt32(entryEnd - 20 + 4 * i, *lengths[i])) return false;
    return true;
}

int Courseware_info_Get_V002(const char* path, CoursewareInfo* info) { return readInfo(path, 0, info); }

int Courseware_info_Get_V002_lock(const char* path, CoursewareInfo* info) {
    return readInfo(path, kLockedTailBytes, info);
}

// `sentence` counts from 1; a number outside the table gives kCoursewareNoSentence.
int Courseware_sentence_info_Get_V002(const char* path, int sentence, CoursewareSentenceInfo* info) {
    return readSentenceInfo(path, 0, sentence, info);
}

int Courseware_sentence_info_Get_V002_lock(const char* path, int sentence, CoursewareSentenceInfo* info) {
    return readSentenceInfo(path, kLockedTailBytes, sentence, info);
}

int Courseware_sentence_Get_V002(const char* path, int sentence, int* written, const char* mp3Path,
                                 const char* wavPath, const char* modelPath) {
    return extractSentence(path, 0, sentence, written, mp3Path, wavPath, modelPath);
}

// Sentence::extractFiles tries this variant first and then the plain one, as the two differ only
// in where they look for the trailer.
int Courseware_sentence_Get_V002_lock(const char* path, int sentence, int* written, const char* mp3Path,
                                      const char* wavPath, const char* modelPath) {
    return extractSentence(path, kLockedTailBytes, sentence, written, mp3Path, wavPath, modelPath);
}
