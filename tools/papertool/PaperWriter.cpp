/*
 * Generates the XML, PNG and MP3 parts of a paper from a recipe and stores them as zip entries.
 * make drives the work: it opens a ZipOut, adds the parts that the recipe asks for in a fixed
 * order and closes it. The XML builders share appendValues, which turns a JSON object into child
 * elements in the object's own order, hence the ordered JSON type. Errors travel as exceptions,
 * from the JSON library as well as from the helpers here.
 */
#include "papertool/PaperWriter.h"

#include "platform/media/Mp3Encoder.h"
#include "platform/media/PcmAudio.h"

#include <nlohmann/json.hpp>

#include <minizip/zip.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace papertool {
namespace {

// The high byte 3 names Unix as the host system, which tells an unzipper to look for a file mode
// in the upper half of the external attributes; the low byte 20 stands for version 2.0 of the zip
// format.
constexpr int kUnixMadeBy = 3 << 8 | 20;

// Strings are taken as they are because dump() would put quotes round them; other values use their
// JSON text, so 12 gives "12" and true gives "true".
std::string textOf(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

// Writes one element per member. Null drops the element, whereas an empty string still writes an
// empty one. Values are escaped but names go in unchanged, and anything that is not an object adds
// nothing.
void appendValues(std::string& xml, const Json& values, const std::string& indent) {
    if (!values.is_object()) return;
    for (const auto& [name, value] : values.items()) {
        if (value.is_null()) continue;
        xml += indent + "<" + name + ">" + PaperWriter::escaped(textOf(value)) + "</" + name + ">\n";
    }
}

std::string groupXml(const Json& group) {
    std::string xml = "  <group>\n";
    appendValues(xml, group.value("values", Json::object()), "    ");
    for (const auto& list : group.value("lists", Json::array())) {
        const std::string name = list.at("name");
        const std::string item = list.value("item", "");
        xml += "    <" + name + ">\n";
        for (const auto& values : list.value("items", Json::array())) {
            // An item may name its own element with "@element"; otherwise the list's "item" name
            // applies. The key is erased from a copy below, or it would be written as a child
            // element.
            const std::string element = values.value("@element", item);
            xml += "      <" + element + ">\n";
            Json plain = values;
            plain.erase("@element");
            appendValues(xml, plain, "        ");
            xml += "      </" + element + ">\n";
        }
        xml += "    </" + name + ">\n";
    }
    return xml + "  </group>\n";
}

std::string pngOf(const Json& picture) {
    const int width = picture.value("width", 32);
    const int height = picture.value("height", 32);
    const Json rgb = picture.value("rgb", Json::array({200, 80, 40}));
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    // Repeats the three colour values over the whole picture: bytes 0, 1, 2 are red, green and
    // blue of the first pixel, and byte 3 is red again. Fewer than three values in "rgb" make at()
    // throw.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(rgb.at(i % 3).get<int>());
    std::string png;
    // The encoder hands its output to a plain callback, so the lambda captures nothing and reaches
    // the string through the context pointer. It appends, which also works if the data comes in
    // several pieces.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<char*>(data), size); },
        &png, width, height, 3, pixels.data(), width * 3);
    if (png.empty()) throw std::runtime_error("cannot draw the picture " + picture.value("name", std::string()));
    return png;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `bytes` bytes that do not compress (a fixed sequence, the same each time).
std::string filler(std::uint64_t bytes) {
    std::string out(bytes, '\0');
    std::uint32_t state = 2463534242u;
    for (char& c : out) {
        // A xorshift step: a state of zero would stay zero for good, so the seed must not be zero.
        // The low byte of each state becomes the output.
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        c = static_cast<char>(state);
    }
    return out;
}

// Owns the minizip handle. Callers finish with close(), which reports errors; the destructor
// closes the handle only if an exception came first, and ignores the result.
class ZipOut {
public:
    explicit ZipOut(const fs::path& path) : zip_(zipOpen64(path.c_str(), APPEND_STATUS_CREATE)) {
        if (!zip_) throw std::runtime_error("cannot create " + path.string());
    }
    ~ZipOut() {
        if (zip_) zipClose(zip_, nullptr);
    }
    void add(const std::string& name, const std::string& bytes, unsigned mode = S_IFREG | 0644, bool badCrc = false) {
        zip_fileinfo info{};
        // The Unix mode sits in the upper 16 bits: a regular file with 0644 is 0x81A4, stored as
        // 0x81A40000. Links depend on this, since only the mode tells them from files.
        info.external_fa = static_cast<uLong>(mode) << 16;
        const bool raw = badCrc;  // stored as it is, with a checksum that does not match
        // A normal entry is deflated and minizip works out its checksum. A raw entry is written
        // with method 0 (stored), and its size and checksum are supplied on closing, which is what
        // lets a wrong one in.
        if (zipOpenNewFileInZip4_64(zip_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    raw ? 0 : Z_DEFLATED, raw ? 0 : Z_DEFAULT_COMPRESSION, raw ? 1 : 0,
                                    -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kUnixMadeBy, 0,
                                    bytes.size() > 0xffffffffu) != ZIP_OK ||
            zipWriteInFileInZip(zip_, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK)
            throw std::runtime_error("cannot add " + name);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        // XOR with a nonzero constant always changes the value, so the stored checksum cannot
        // match by chance.
        const int closed = raw ? zipCloseFileInZipRaw64(zip_, bytes.size(), crc ^ 0xdeadbeefu) : zipCloseFileInZip(zip_);
        if (closed != ZIP_OK) throw std::runtime_error("cannot add " + name);
    }
    void close() {
        const int closed = zipClose(zip_, nullptr);
        // Cleared before the test, so that the destructor does not close the handle a second time
        // when this throws.
        zip_ = nullptr;
        if (closed != ZIP_OK) throw std::runtime_error("cannot close the zip");
    }

private:
    zipFile zip_;
};

} // namespace

// Works through the source text once, so the & of an entity it has just written is not escaped
// again: "a<b&c" becomes "a&lt;b&amp;c". Quotes stay as they are, which suits element text but not
// attribute values.
std::string PaperWriter::escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

std::string PaperWriter::examXml(const Json& recipe) {
    if (recipe.contains("examXml")) return recipe.at("examXml").get<std::string>();
    std::string groups;
    for (const auto& group : recipe.value("groups", Json::array())) groups += groupXml(group);
    const bool beside = recipe.value("groupsBesideExam", false);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<paper>\n<exam>\n";
    appendValues(xml, recipe.value("exam", Json::object()), "  ");
    if (!beside) xml += groups;
    xml += "</exam>\n";
    if (beside) xml += groups;
    return xml + "</paper>\n";
}

std::string PaperWriter::eventXml(const Json& recipe) {
    if (recipe.contains("eventXml")) return recipe.at("eventXml").get<std::string>();
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<events>\n<exam>\n";
    // The id is copied from the recipe's "exam" values; if it is missing or null, the element is
    // left out.
    appendValues(xml, Json{{"examid", recipe.value("exam", Json::object()).value("examId", Json())}}, "  ");
    xml += "</exam>\n";
    for (const auto& event : recipe.at("events")) {
        xml += "<time>\n";
        appendValues(xml, event, "  ");
        xml += "</time>\n";
    }
    return xml + "</events>\n";
}

std::string PaperWriter::toneMp3(double seconds, double hz) {
    media::PcmAudio audio;
    audio.sampleRate = 44100;
    audio.channels = 1;
    // Half a second gives 22050 samples. The amplitude of 6000 stays well within the 16-bit range.
    audio.samples.resize(static_cast<size_t>(seconds * audio.sampleRate));
    for (size_t i = 0; i < audio.samples.size(); ++i)
        audio.samples[i] = static_cast<std::int16_t>(6000 * std::sin(2 * M_PI * hz * static_cast<double>(i) / audio.sampleRate));
    return media::Mp3Encoder(media::Mp3Encoder::testAnswerSettings()).encode(audio);
}

// The zip is created before any content is built, so an error in the recipe surfaces after the
// output path has been overwritten.
void PaperWriter::make(const Json& recipe, const fs::path& zip, const fs::path& specFolder) {
    ZipOut out(zip);
    if (recipe.value("writeExamXml", true)) out.add("exam.xml", examXml(recipe));
    if (recipe.contains("events") || recipe.contains("eventXml")) out.add("event.xml", eventXml(recipe));
    if (recipe.contains("audio")) {
        const Json& audio = recipe.at("audio");
        // A relative "file" is looked up from specFolder, an absolute one is used as it is.
        out.add("0.mp3", audio.contains("file") ? readFile(specFolder / audio.at("file").get<std::string>())
                                                : toneMp3(audio.value("seconds", 1.0), audio.value("hz", 440.0)));
    }
    for (const auto& picture : recipe.value("pictures", Json::array())) out.add(picture.at("name"), pngOf(picture));
    for (const auto& raw : recipe.value("raw", Json::array())) {
        // A link is an entry whose mode says symlink and whose bytes are the target path. "link"
        // wins over "fill", and "fill" over "text".
        if (raw.contains("link")) out.add(raw.at("name"), raw.at("link"), S_IFLNK | 0777);
        else out.add(raw.at("name"), raw.contains("fill") ? filler(raw.at("fill")) : raw.value("text", ""),
                     S_IFREG | 0644, raw.value("badCrc", false));
    }
    // Closed here rather than by the destructor, so that a failure to finish the zip is thrown.
    out.close();
}

} // namespace papertool
