/*
 * Checks the speech fixture from its parts up to whole utterances: the resampler with pure tones,
 * the division of letters among phones, and synthesised sentences with their word and phone
 * boundaries. expectConsistent is the shared check for an utterance; it turns the utterance into
 * meta bytes, parses them with the engine's own reader and compares both views phone by phone.
 * Loudness is judged by root mean square over chosen stretches of samples.
 */
#include "engines/assessment/memory/ChainScope.h"
#include "engines/assessment/files/MetaResult.h"
#include "speechfixture/PhoneLetters.h"
#include "speechfixture/Resampler.h"
#include "speechfixture/SpeechFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace speechfixture {
namespace speech_fixture_test {

std::vector<std::int16_t> sine(double hertz, int rate, int count, double amplitude) {
    std::vector<std::int16_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hertz * i / rate)));
    return out;
}

// Root mean square of the middle half (away from the filter's edges).
double middleRms(const std::vector<std::int16_t>& x) {
    double sum = 0;
    const size_t from = x.size() / 4, to = 3 * x.size() / 4;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(x[i]) * x[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

double rms(const std::vector<std::int16_t>& x, int from, int to) {
    double sum = 0;
    for (int i = from; i < to; ++i) sum += static_cast<double>(x[static_cast<size_t>(i)]) * x[static_cast<size_t>(i)];
    // An empty or reversed range counts as silence, which avoids a division by zero.
    return to > from ? std::sqrt(sum / (to - from)) : 0.0;
}

TEST(Resampler, KeepsTheBandBelowTheNewNyquistAndRemovesWhatLiesAbove) {
    struct Case {
        double hertz;
        double minGain;
        double maxGain;
    };
    // The new rate of 8000 can carry tones up to 4000 Hz. The tones at 300, 1000 and 3000 must
    // keep nearly their full level, while 5000 and 9000 may leave at most one percent, since the
    // remainder would fold back into the band as false tones.
    const Case cases[] = {{300, 0.98, 1.02}, {1000, 0.98, 1.02}, {3000, 0.95, 1.02}, {5000, 0, 0.01}, {9000, 0, 0.01}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        // One second of sound, so the converted tone must have exactly 8000 samples.
        const auto in = sine(c.hertz, 22050, 22050, 10000);
        const auto out = Resampler::convert(in, 22050, 8000);
        ASSERT_EQ(out.size(), 8000u);
        const double gain = middleRms(out) / middleRms(in);
        EXPECT_GE(gain, c.minGain);
        EXPECT_LE(gain, c.maxGain);
    }
    const auto same = sine(440, 8000, 100, 5000);
    // Equal rates must return the input unchanged, with no filtering at all.
    EXPECT_EQ(Resampler::convert(same, 8000, 8000), same);
    EXPECT_THROW(Resampler::convert(same, 0, 8000), std::invalid_argument);
}

TEST(PhoneLetters, EveryPhonemeAndLetterBelongsToOnePhoneInOrder) {
    for (int phonemes = 1; phonemes <= 20; ++phonemes) {
        for (int letters = 1; letters <= 20; ++letters) {
            SCOPED_TRACE(std::to_string(phonemes) + " phonemes, " + std::to_string(letters) + " letters");
            const auto phones = PhoneLetters::split(phonemes, letters, 15);
            // Each phone needs at least one phoneme and one letter, so the scarcer of the two
            // limits the number of phones, and 15 is the ceiling: 20 phonemes and 3 letters give 3
            // phones, 20 and 20 give 15.
            ASSERT_EQ(static_cast<int>(phones.size()), std::min({phonemes, letters, 15}));
            int nextPhoneme = 0, nextLetter = 0;
            for (const auto& p : phones) {
                // Each phone must begin where the one before it ended; together with the totals
                // after the loop this rules out gaps, overlaps and leftovers.
                EXPECT_EQ(p.firstPhoneme, nextPhoneme);
                EXPECT_EQ(p.firstLetter, nextLetter);
                EXPECT_GE(p.phonemeCount, 1);
                EXPECT_GE(p.letterCount, 1);
                nextPhoneme += p.phonemeCount;
                nextLetter += p.letterCount;
            }
            EXPECT_EQ(nextPhoneme, phonemes);
            EXPECT_EQ(nextLetter, letters);
        }
    }
    EXPECT_THROW(PhoneLetters::split(0, 3, 15), std::invalid_argument);
}

// Words tile into phones that follow one another, lie inside the padded recording, and read back
// from the meta with the same letters and spans.
void expectConsistent(const SpeechFixture::Utterance& u) {
    const int total = u.audio.count();
    // No word may start inside the silence at the front, so the first word is measured against the
    // end of the padding.
    int previousEnd = SpeechFixture::kPaddingSamples;
    std::vector<std::uint8_t> bytes = SpeechFixture::meta(u);
    assess::ChainScope scope;
    assess::MetaResult* meta = assess::ParseMeta_f(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_NE(meta, nullptr);
    ASSERT_EQ(meta->wordCount, static_cast<int>(u.words.size()));
    // The meta keeps the phones of all words in one flat list, so this index runs on from word to
    // word.
    int phone = 0;
    for (size_t w = 0; w < u.words.size(); ++w) {
        const auto& word = u.words[w];
        SCOPED_TRACE(word.text);
        // Words may touch but not overlap, as when the synthesiser runs two of them together.
        EXPECT_GE(word.start, previousEnd);
        EXPECT_LT(word.start, word.end);
        EXPECT_LE(word.end, total - SpeechFixture::kPaddingSamples);
        EXPECT_STREQ(meta->words[w].text, word.text.c_str());
        std::string letters;
        int at = word.start;
        for (const auto& p : word.phones) {
            EXPECT_EQ(p.start, at);
            EXPECT_LT(p.start, p.end);
            EXPECT_STREQ(meta->phones[phone].text, p.letters.c_str());
            EXPECT_EQ(meta->phones[phone].startSample, p.start);
            EXPECT_EQ(meta->phones[phone].endSample, p.end);
            ++phone;
            at = p.end;
            letters += p.letters;
        }
        // The phones began at word.start and followed one another, so ending here means that they
        // fill the word exactly.
        EXPECT_EQ(at, word.end);
        EXPECT_EQ(letters, word.text);
        previousEnd = word.end;
    }
    EXPECT_EQ(meta->phoneCount, phone);
    FreeMetaResult(meta);
}

TEST(SpeechFixture, ContinuousSpeechWithTheSynthesisersBoundaries) {
    const auto u = SpeechFixture::speak("Hello, my friend. Don't you like apples?", "en-us");
    ASSERT_EQ(u.words.size(), 7u);
    // Word texts are in capitals without the punctuation around them, but an apostrophe inside a
    // word stays.
    EXPECT_EQ(u.words[3].text, "DON'T");
    expectConsistent(u);
    const auto& s = u.audio.samples;
    // Silence of 0.3 s at both ends, speech inside the words, a pause at the comma.
    EXPECT_EQ(rms(s, 0, SpeechFixture::kPaddingSamples), 0.0);
    EXPECT_EQ(rms(s, u.audio.count() - SpeechFixture::kPaddingSamples, u.audio.count()), 0.0);
    const double speech = rms(s, u.words[0].start, u.words[0].end);
    EXPECT_GT(speech, 500.0);
    const int pause = u.words[1].start - u.words[0].end;
    EXPECT_GT(pause, 800);  // more than 0.1 s
    // Leaves out a quarter of the pause at either end, where the neighbouring words may still fade
    // out or set in: of a pause of 1200 samples the middle 600 are measured. They must stay below
    // a twentieth of the first word's level.
    EXPECT_LT(rms(s, u.words[0].end + pause / 4, u.words[1].start - pause / 4), speech / 20);
}

TEST(SpeechFixture, WordsTheSynthesiserJoinsKeepTheirOwnPhones) {
    // The synthesiser reports "do not" as one word; each word gets its own phonemes.
    const auto u = SpeechFixture::speak("Do not puff into the microphone.", "en-gb");
    ASSERT_EQ(u.words.size(), 6u);
    expectConsistent(u);
    // There is no pause between the two words, and the next check makes sure that the cut falls
    // just before the n of "not", so that no phoneme of one word ends up in the other.
    EXPECT_EQ(u.words[0].end, u.words[1].start);
    EXPECT_EQ(u.words[1].phones.front().phonemes.front(), 'n');
}

TEST(SpeechFixture, RateVoiceAndTextAreChecked) {
    const auto slow = SpeechFixture::speak("The weather is lovely today.", "en-us", 100);
    const auto fast = SpeechFixture::speak("The weather is lovely today.", "en-us", 250);
    // The margin of 4000 samples is half a second at 8000 samples a second, so a slight difference
    // in length does not pass for a change of rate.
    EXPECT_GT(slow.audio.count(), fast.audio.count() + 4000);
    expectConsistent(fast);
    const auto voiced = SpeechFixture::speak("The weather is lovely today.", "en-us+f3");
    EXPECT_NE(voiced.audio.samples, SpeechFixture::speak("The weather is lovely today.", "en-us").audio.samples);
    EXPECT_THROW(SpeechFixture::speak("Hello.", "xx-nowhere"), std::invalid_argument);
    EXPECT_THROW(SpeechFixture::speak("Hello.", "en-us", 20), std::invalid_argument);
    // Text made of punctuation alone contains no word to speak and is refused like the unknown
    // voice and the rate of 20 above.
    EXPECT_THROW(SpeechFixture::speak(" ... ", "en-us"), std::invalid_argument);
}

// The synthesiser's own state moves on with every synthesis; the fixture's speech does not: a text
// spoken again, after other texts, voices and rates, comes out the same to the sample.
TEST(SpeechFixture, SpeechDependsOnlyOnTextVoiceAndRate) {
    const auto first = SpeechFixture::speak("The weather is lovely today.", "en-us");
    // The results of these two calls are dropped on purpose; they run to move the synthesiser's
    // state on before the first sentence is spoken again.
    SpeechFixture::speak("Hello, my friend. Don't you like apples?", "en-gb", 200);
    SpeechFixture::speak("Do not puff into the microphone.", "en-us+f3");
    const auto again = SpeechFixture::speak("The weather is lovely today.", "en-us");
    EXPECT_EQ(again.audio.samples, first.audio.samples);
    // Has to stop the test on a mismatch, because the loop below indexes both word lists with the
    // same number.
    ASSERT_EQ(again.words.size(), first.words.size());
    for (size_t w = 0; w < first.words.size(); ++w) {
        EXPECT_EQ(again.words[w].start, first.words[w].start);
        EXPECT_EQ(again.words[w].end, first.words[w].end);
    }
}

}  // namespace speech_fixture_test
}  // namespace speechfixture
