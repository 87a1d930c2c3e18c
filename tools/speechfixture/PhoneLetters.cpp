/*
 * Cuts a word's phonemes and letters into the same number of consecutive runs, pairing them by
 * position.
 */
#include "speechfixture/PhoneLetters.h"

#include <algorithm>
#include <stdexcept>

namespace speechfixture {
namespace {

// Start of part `i` of `n` equal parts of `total` items.
int partStart(int i, int n, int total) { return static_cast<int>(static_cast<long long>(i) * total / n); }

}  // namespace

std::vector<PhoneLetters::Phone> PhoneLetters::split(int phonemes, int letters, int maxPhones) {
    if (phonemes < 1 || letters < 1 || maxPhones < 1) throw std::invalid_argument("nothing to share out");
    // No more parts than items on either side, so no run is empty. Five phonemes and three letters
    // give three phones: phonemes start at 0, 1 and 3, letters at 0, 1 and 2.
    const int phones = std::min({phonemes, letters, maxPhones});
    std::vector<Phone> out;
    for (int i = 0; i < phones; ++i) {
        Phone p;
        p.firstPhoneme = partStart(i, phones, phonemes);
        p.phonemeCount = partStart(i + 1, phones, phonemes) - p.firstPhoneme;
        p.firstLetter = partStart(i, phones, letters);
        p.letterCount = partStart(i + 1, phones, letters) - p.firstLetter;
        out.push_back(p);
    }
    return out;
}

}  // namespace speechfixture
