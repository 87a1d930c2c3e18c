#pragma once

#include <cstdint>

// The display band 0..10 of a score on the 0..100 scale: bands are five points wide up to 80
// (56-60 is 1, ..., 76-80 is 5) and four points wide above it (81-84 is 6, ..., 97-100 is 10);
// below 56, above 100 and negative scores give 0.
int scoreHundredToTen(std::int64_t score);
