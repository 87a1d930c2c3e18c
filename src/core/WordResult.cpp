/*
 * Turns syllable bands into weights and adds them up to a word's score.
 */
#include "core/WordResult.h"

double WordResult::getSyllableCountValue(std::int64_t band) {
    switch (band) {
    case 4: return static_cast<double>(0.2f);
    case 5: return 0.5;
    case 6: return static_cast<double>(0.6f);
    case 7: return 0.75;
    case 8: return static_cast<double>(0.82f);
    case 9: return static_cast<double>(0.92f);
    case 10: return 1.0;
    default: return 0.0;
    }
}

// The sum is not divided by the syllable count: bands 10, 5 and 3 give 1.0 + 0.5 + 0 = 1.5.
double WordResult::wordScore() const {
    double sum = 0.0;
    for (auto band : syllableScore) sum += getSyllableCountValue(band);
    return sum;
}
