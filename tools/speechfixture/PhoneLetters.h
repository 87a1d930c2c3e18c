#pragma once

#include <vector>

namespace speechfixture {

// Shares a word's letters among its spoken phonemes for the sentence meta, whose phones are runs of
// the word's letters. Phones follow the phonemes' real boundaries; the letters are shared out in
// proportion. When there are more phonemes than letters (or than a meta word may hold phones),
// neighbouring phonemes are joined into one phone.
class PhoneLetters {
public:
    struct Phone {
        int firstPhoneme = 0;
        int phonemeCount = 0;
        int firstLetter = 0;
        int letterCount = 0;
    };

    // Every phoneme and every letter belongs to exactly one phone; phones keep their order.
    // Needs phonemes >= 1, letters >= 1 and maxPhones >= 1.
    static std::vector<Phone> split(int phonemes, int letters, int maxPhones);
};

}  // namespace speechfixture
