/*
 * Builds wave files byte by byte, with one property changed at a time, and checks which of them
 * the reader accepts and what samples it returns. Header describes a file, waveBytes lays it out
 * with the help of put and chunk, and writeBytes stores it in a temporary folder. Further tests
 * save sample pools and read them back, and check the conversion between wave files and integer
 * vectors.
 */
#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/files/WaveFile.h"
#include "engines/assessment/files/WaveVectors.h"
#include "core/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace assess {
namespace wave_file_test {

// The defaults describe a file that the reader accepts, so a test case sets just the field it is
// about.
struct Header {
    uint32_t fmtSize = 16;
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    std::string before;       // chunks between "fmt " and "data"
    int32_t dataSizeDelta = 0;  // added to the true data size
};

void put(std::string& s, uint32_t v, int bytes) {
    // Writes the lowest byte first, as RIFF files require: 8000 in four bytes becomes 40 1F 00 00.
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string chunk(const char* tag, const std::string& body) {
    std::string s = tag;
    put(s, static_cast<uint32_t>(body.size()), 4);
    return s + body;
}

std::string waveBytes(const Header& h, const std::string& data) {
    std::string fmt;
    put(fmt, h.tag, 2);
    put(fmt, h.channels, 2);
    put(fmt, h.rate, 4);
    put(fmt, h.rate * h.channels * h.bits / 8, 4);
    put(fmt, static_cast<uint32_t>(h.channels * h.bits / 8), 2);
    put(fmt, h.bits, 2);
    // The six fields above take 16 bytes. A larger fmtSize pads them with zeros, while a smaller
    // one would cut fields off.
    fmt.resize(h.fmtSize, '\0');
    std::string body = "WAVE" + chunk("fmt ", fmt) + h.before + "data";
    // The delta changes the declared size but not the bytes that follow, so the two can be made to
    // disagree.
    put(body, static_cast<uint32_t>(static_cast<int64_t>(data.size()) + h.dataSizeDelta), 4);
    body += data;
    std::string s = "RIFF";
    put(s, static_cast<uint32_t>(body.size()), 4);
    return s + body;
}

std::string writeBytes(const TempDir& dir, const std::string& name, const std::string& bytes) {
    const std::string p = dir.file(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

TEST(WaveFile, ReadsOnlyValidatedPcm16Mono8k) {
    const TempDir dir;
    // The length is given explicitly because the text contains zero bytes, and without it the
    // string would end at the first one.
    const std::string data = std::string("\x01\x00\xff\xff\x00\x80", 6);  // 1, -1, -32768
    std::string fact;
    put(fact, 3, 4);
    Header with18;
    with18.fmtSize = 18;
    Header withFact;
    withFact.before = chunk("fact", fact);
    Header withFiller;
    withFiller.before = chunk("FLLR", std::string(12, 'x'));
    Header withList;
    withList.before = chunk("LIST", "abcd");
    Header stereo;
    stereo.channels = 2;
    Header rate16k;
    rate16k.rate = 16000;
    Header bits8;
    bits8.bits = 8;
    Header floatTag;
    floatTag.tag = 3;
    Header longData;
    longData.dataSizeDelta = 2;
    Header oddData;
    oddData.dataSizeDelta = -1;
    struct Case {
        const char* name;
        Header header;
        int samples;  // -1: refused
    };
    // Of the extra chunks, "fact" and "FLLR" are skipped but "LIST" is refused. A data size of 8
    // over 6 real bytes is refused too, while a size of 5 gives the two whole samples it covers.
    const Case cases[] = {
        {"plain", Header{}, 3},     {"fmt18", with18, 3},       {"fact", withFact, 3},
        {"filler", withFiller, 3},  {"list", withList, -1},     {"stereo", stereo, -1},
        {"rate", rate16k, -1},      {"bits", bits8, -1},        {"float", floatTag, -1},
        {"longdata", longData, -1}, {"odd", oddData, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto pool = WaveFile::ReadWaveFile(writeBytes(dir, c.name, waveBytes(c.header, data)));
        ASSERT_EQ(pool.has_value(), c.samples >= 0);
        if (!pool) continue;
        ASSERT_EQ(pool->count(), c.samples);
        EXPECT_EQ(pool->samples[0], 1);
        EXPECT_EQ(pool->samples[1], -1);
    }
    EXPECT_FALSE(WaveFile::ReadWaveFile(dir.file("missing")).has_value());
    // A plain header takes 44 bytes, so 30 bytes end in the middle of the "fmt " chunk.
    EXPECT_FALSE(WaveFile::ReadWaveFile(writeBytes(dir, "truncated", waveBytes(Header{}, data).substr(0, 30))).has_value());
}

TEST(WaveFile, SavesPoolsOneAfterAnotherAndReadsThemBack) {
    const TempDir dir;
    SamplePool a{{1, 2, 3}}, b{{-4, 32767, -32768}};
    const SamplePool* pools[] = {&a, &b};
    const std::string p = dir.file("saved.wav");
    ASSERT_TRUE(WaveFile::SaveWaveFile(p, pools));
    const auto back = WaveFile::ReadWaveFile(p);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->samples, (std::vector<int16_t>{1, 2, 3, -4, 32767, -32768}));
    EXPECT_EQ(std::filesystem::file_size(p), 44u + 12u + 2u);  // header, samples, two trailing bytes
    EXPECT_FALSE(WaveFile::SaveWaveFile(dir.file("no/such/folder/x.wav"), a));
}

TEST(WaveVectors, LoadsWithSpareSlotsAndScalesDownToSixteenBits) {
    const TempDir dir;
    ChainScope scope;
    const std::string p = dir.file("vector.wav");
    ASSERT_TRUE(WaveFile::SaveWaveFile(p, SamplePool{{5, -6, 7}}));
    IntVector v = WaveVectors::LoadWaveFileInt(p, 400);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(IntVectorSize(v), 3);
    EXPECT_EQ(v[2], -6);
    // The 400 spare slots follow the three samples and read as zero, yet the size above does not
    // count them; this is the last one.
    EXPECT_EQ(v[3 + 400], 0);

    IntVector big = CreateIntVector(3);
    big[1] = 70000;
    big[2] = -70000;
    big[3] = 4;
    // One halving of 70000 gives 35000, still above 32767, and a second gives 17500, which fits.
    // The same two halvings apply to the whole vector, so 4 becomes 1 and the proportions are
    // kept.
    EXPECT_EQ(WaveVectors::halvings(big), 2);
    EXPECT_EQ(WaveVectors::TransIntVectorToSPool(big).samples, (std::vector<int16_t>{17500, -17500, 1}));
}

}  // namespace wave_file_test
}  // namespace assess
