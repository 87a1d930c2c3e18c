/*
 * Adds up the word scores of a sentence, skipping null words; without words the sum is 0.
 */
#include "core/SentenceResult.h"

double SentenceResult::scoreFromWord() const {
    double sum = 0.0;
    for (const auto& word : wordResults)
        if (word) sum += word->wordScore();
    return sum;
}
