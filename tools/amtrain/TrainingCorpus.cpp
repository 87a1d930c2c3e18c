/*
 * Loads a list of recordings with transcripts into utterances that carry phones and features.
 * Transcripts are turned into phones one after another with a single dictionary, then the audio is
 * read in parallel, and a last serial pass keeps the usable entries in list order and counts the
 * others as skipped. Guides and teacher posteriors are attached afterwards by position among the
 * kept utterances, not by line of the list.
 */
#include "amtrain/TrainingCorpus.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "amtrain/Parallel.h"
#include "engines/recogniser/compiler/CRecoDict.h"

namespace amtrain {
namespace {

constexpr int kStatesPerPhone = 3;

std::vector<std::string> readPhoneNames(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> names;
  std::string name;
  while (in >> name) names.push_back(name);
  return names;
}

// The phones of a transcript (none for an empty one: a recording without speech), or nothing when
// a word has no usable pronunciation.
std::optional<PhoneSequence> pronounce(CRecoDict& dict, const std::string& text) {
  std::istringstream words(text);
  std::string word;
  PhoneSequence out;
  while (words >> word) {
    ::Pronunciation pron;
    // A result of 0 means found; the second lookup runs only when the first one fails.
    if (dict.GetPronEntry(word, 1, pron, nullptr) != 0 && dict.GetPronEntry(word, 0, pron, nullptr) != 0) {
      return std::nullopt;
    }
    for (std::size_t i = 0; i < pron.size(); ++i) {
      // One phone numbered 255 rejects the whole transcript, not just its word.
      if (pron[i] == 255) return std::nullopt;
      out.phones.push_back(pron[i]);
      // Words of three and two phones give the marks 1 0 0 1 0.
      out.wordStarts.push_back(i == 0 ? 1 : 0);
    }
  }
  return out;
}

}  // namespace

int PhoneSequence::leftOf(int i, int boundary) const {
  // The first phone always starts a word in a sequence built by pronounce, so i - 1 is never
  // negative there.
  return wordStarts[static_cast<std::size_t>(i)] != 0 ? boundary : phones[static_cast<std::size_t>(i - 1)];
}

int PhoneSequence::rightOf(int i, int boundary) const {
  // The end is tested first, so the mark after the last phone is never read.
  return i + 1 == size() || wordStarts[static_cast<std::size_t>(i + 1)] != 0 ? boundary
                                                                            : phones[static_cast<std::size_t>(i + 1)];
}

const TrainingCorpus::Utterance* TrainingCorpus::otherSentence(std::size_t i) const {
  // Starts after i and wraps round, leaving out i itself: of four utterances, i = 2 tries 3, 0 and
  // 1. The result is null when no other text with speech exists.
  for (std::size_t k = 1; k < utterances_.size(); ++k) {
    const Utterance& other = utterances_[(i + k) % utterances_.size()];
    if (!other.pronunciation.empty() && other.text != utterances_[i].text) return &other;
  }
  return nullptr;
}

TrainingCorpus TrainingCorpus::load(const std::string& list, const std::string& dataFolder,
                                    const std::string& language, int staticCount, int threads) {
  std::ifstream in(list);
  if (!in) throw std::runtime_error("cannot read " + list);
  CRecoDict dict;
  if (dict.LoadDictionary(dataFolder, language, "Dict", 0) != 0) {
    throw std::runtime_error("cannot load the language " + dataFolder + "/" + language);
  }
  TrainingCorpus corpus;
  corpus.phoneNames_ = readPhoneNames(dataFolder + "/" + language + "/Dict/phone.lis");
  std::vector<Utterance> pending;
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    // Lines without a tab are passed over and do not count as skipped.
    if (tab == std::string::npos) continue;
    Utterance u;
    u.wav = line.substr(0, tab);
    u.text = line.substr(tab + 1);
    if (auto pronunciation = pronounce(dict, u.text)) {
      u.pronunciation = std::move(*pronunciation);
      pending.push_back(std::move(u));
    } else {
      ++corpus.skipped_;
    }
  }
  // Elements of char, not bool: vector<bool> packs its flags into shared words, which threads
  // could not set independently.
  std::vector<char> usable(pending.size(), 0);
  const FeatureReader reader(staticCount);
  parallelFor(static_cast<int>(pending.size()), threads, [&](int i) {
    Utterance& u = pending[static_cast<std::size_t>(i)];
    if (auto features = reader.read(u.wav)) {
      u.features = std::move(*features);
      // Each phone's three states need a frame apiece, so five phones need at least 15 frames. An
      // empty transcript needs none and passes at any length.
      usable[static_cast<std::size_t>(i)] =
          u.features.frames() >= kStatesPerPhone * u.pronunciation.size() ? 1 : 0;
    }
  });
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (usable[i] != 0) {
      corpus.utterances_.push_back(std::move(pending[i]));
    } else {
      ++corpus.skipped_;
    }
  }
  return corpus;
}

void TrainingCorpus::setGuides(std::vector<std::vector<int>> guides) {
  // Surplus guides are ignored, and utterances beyond the end of the vector keep what they had.
  for (std::size_t i = 0; i < utterances_.size() && i < guides.size(); ++i) utterances_[i].guide = std::move(guides[i]);
}

void TrainingCorpus::setTeacherPosteriors(std::vector<std::vector<float>> posteriors) {
  for (std::size_t i = 0; i < utterances_.size() && i < posteriors.size(); ++i) {
    utterances_[i].teacherLog = std::move(posteriors[i]);
  }
}

}  // namespace amtrain
