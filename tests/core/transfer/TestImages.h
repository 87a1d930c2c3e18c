#pragma once

#include <string>

// Encoded test pictures made in memory.
class TestImages {
public:
    // A PNG of the given size in pixels whose encoded length grows with the area.
    static std::string png(int width, int height);
    // A grey PNG of one colour: small when encoded, whatever its size in pixels.
    static std::string blankPng(int width, int height);
};
