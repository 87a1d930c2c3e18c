/*
 * Makes the audio that the tests feed to the readers. The generators compute 16-bit samples for a
 * rate of 8000 a second, and the write functions turn them into file images whose multi-byte
 * fields go through put, so their byte order doesn't depend on the host. Sizes, counts and format
 * fields may disagree with the samples that follow, which is how damaged files are made.
 * readWaveSamples goes the other way, and spokenPhrase uses it to fetch what sox wrote.
 */
#include "RecoAudioFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>


namespace asr::testing {
namespace {

// Lowest byte first, as RIFF needs: 8000 in four bytes becomes 40 1F 00 00. Bits above the
// requested width are dropped.
void put(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void putTag(std::vector<unsigned char>& out, const std::string& tag) { out.insert(out.end(), tag.begin(), tag.end()); }

// Clamping before the cast keeps a loud value from wrapping: 40000 becomes 32767 and not a
// negative sample.
std::int16_t clip(double v) { return static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0))); }

}  // namespace

Samples silence(int count) { return Samples(count, 0); }

Samples sine(double hz, double amplitude, int count) {
  Samples s(count);
  for (int i = 0; i < count; ++i) s[i] = clip(amplitude * std::sin(2 * std::numbers::pi * hz * i / 8000.0));
  return s;
}

Samples buzz(double pitchHz, double amplitude, int count) {
  Samples s(count);
  // A pitch of 150 Hz gets 23 harmonics, the highest at 3450 Hz, so none passes the 4000 Hz that
  // this rate can carry. Above 3500 Hz there are none and the result is silence.
  const int harmonics = static_cast<int>(3500.0 / pitchHz);
  for (int i = 0; i < count; ++i) {
    double v = 0;
    for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * std::numbers::pi * pitchHz * h * i / 8000.0) / h;
    // The sum of sin(hx)/h peaks below 1.86, so halving it keeps the wave within `amplitude`.
    s[i] = clip(amplitude * v / 2.0);
  }
  return s;
}

Samples whiteNoise(double amplitude, int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> dist(0.0, amplitude);
  Samples s(count);
  for (auto& v : s) v = clip(dist(rng));
  return s;
}

Samples concat(std::initializer_list<Samples> parts) {
  Samples out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<unsigned char> waveBytes(const Samples& samples, const WaveFormat& format, const std::string& extraId,
                                     const std::string& extraPayload, long declaredDataBytes) {
  std::vector<unsigned char> body;
  putTag(body, "WAVE");
  putTag(body, "fmt ");
  put(body, 16, 4);
  put(body, format.tag, 2);
  put(body, format.channels, 2);
  put(body, format.rate, 4);
  put(body, format.rate * format.channels * format.bits / 8, 4);
  put(body, format.channels * format.bits / 8, 2);
  put(body, format.bits, 2);
  if (!extraId.empty()) {
    putTag(body, extraId);
    put(body, static_cast<std::uint32_t>(extraPayload.size()), 4);
    putTag(body, extraPayload);
    // RIFF pads odd chunks to an even length without counting the pad: 7 payload bytes declare 7
    // and take up 8.
    if (extraPayload.size() % 2) body.push_back(0);
  }
  putTag(body, "data");
  // Only the size field changes here; the samples are written in full, and the RIFF size below
  // counts the real bytes.
  put(body, declaredDataBytes >= 0 ? static_cast<std::uint32_t>(declaredDataBytes) : 2 * samples.size(), 4);
  for (std::int16_t v : samples) put(body, static_cast<std::uint16_t>(v), 2);
  std::vector<unsigned char> out;
  putTag(out, "RIFF");
  put(out, static_cast<std::uint32_t>(body.size()), 4);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void writeWave(const std::filesystem::path& path, const Samples& samples) { writeBytes(path, waveBytes(samples)); }

void writeSav(const std::filesystem::path& path, const Samples& samples, std::int32_t declaredCount) {
  std::vector<unsigned char> out;
  put(out, static_cast<std::uint32_t>(declaredCount), 4);
  for (std::int16_t v : samples) put(out, static_cast<std::uint16_t>(v), 2);
  writeBytes(path, out);
}

void writeRaw(const std::filesystem::path& path, const Samples& samples) {
  std::vector<unsigned char> out;
  for (std::int16_t v : samples) put(out, static_cast<std::uint16_t>(v), 2);
  writeBytes(path, out);
}

void writeInfo(const std::filesystem::path& recording, std::initializer_list<std::int32_t> values) {
  std::vector<unsigned char> out;
  for (std::int32_t v : values) put(out, static_cast<std::uint32_t>(v), 4);
  writeBytes(recording.string() + ".info", out);
}

Samples readWaveSamples(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  for (std::size_t pos = 12; pos + 8 <= bytes.size();) {
    const std::string id(bytes.begin() + pos, bytes.begin() + pos + 4);
    const std::uint32_t size = bytes[pos + 4] | bytes[pos + 5] << 8 | bytes[pos + 6] << 16 | bytes[pos + 7] << 24;
    if (id == "data") {
      Samples s;
      // Stops at the declared size or the end of the file, whichever comes first, and drops a lone
      // last byte.
      for (std::size_t i = pos + 8; i + 1 < bytes.size() && i < pos + 8 + size; i += 2)
        s.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8));
      return s;
    }
    pos += 8 + size + (size & 1);
  }
  return {};
}

Samples spokenPhrase(const ScratchFolder& folder, const std::string& text) {
  const auto raw = folder / "espeak.wav";
  const auto narrow = folder / "espeak8k.wav";
  const std::string speak = "espeak-ng -w '" + raw.string() + "' '" + text + "' 2>/dev/null";
  const std::string resample =
      "sox -R '" + raw.string() + "' -r 8000 -c 1 -b 16 -e signed-integer '" + narrow.string() + "' 2>/dev/null";
  if (std::system(speak.c_str()) != 0 || std::system(resample.c_str()) != 0) return {};
  return readWaveSamples(narrow);
}

}  // namespace asr::testing
