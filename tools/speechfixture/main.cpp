// speechfixture "TEXT" VOICE OUT.wav OUT.meta [--rate N]
//
// Speaks TEXT with the libespeak-ng voice VOICE (for example en-us, en-gb, en-us+f3) at N words
// per minute (default 150) as one continuous utterance, and writes it as an 8000 Hz mono 16-bit
// recording with 0.3 s of silence at each end, and the sentence meta of its words and phones at
// the boundaries the synthesiser reported. Prints each word's and phone's sample span. Exits 2 on
// bad usage, 1 when the speech or the files cannot be made.
#include "speechfixture/SpeechFixture.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

int usage() {
    std::fprintf(stderr, "usage: speechfixture \"TEXT\" VOICE OUT.wav OUT.meta [--rate N]\n");
    return 2;
}

void print(const speechfixture::SpeechFixture::Utterance& u) {
    for (const auto& w : u.words) {
        std::printf("%s %d %d\n", w.text.c_str(), w.start, w.end);
        for (const auto& p : w.phones)
            std::printf("  %s %d %d [%s]\n", p.letters.c_str(), p.start, p.end, p.phonemes.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 7) return usage();
    int rate = speechfixture::SpeechFixture::kDefaultRate;
    if (argc == 7) {
        if (std::string(argv[5]) != "--rate") return usage();
        try {
            size_t used = 0;
            rate = std::stoi(argv[6], &used);
            if (argv[6][used] != '\0') return usage();
        } catch (const std::exception&) {
            return usage();
        }
    }
    try {
        const auto utterance = speechfixture::SpeechFixture::speak(argv[1], argv[2], rate);
        speechfixture::SpeechFixture::save(utterance, argv[3], argv[4]);
        print(utterance);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "speechfixture: %s\n", e.what());
        return 1;
    }
    return 0;
}
