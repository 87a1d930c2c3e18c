#pragma once

#include <cstdint>

// Lesson-level information of a lesson package: the three trailer texts and
// numbers and the number of sentences. Texts are zero-terminated UTF-8.
struct CoursewareInfo {
    char text1[1024];
    int32_t number1;
    char text2[1024];
    int32_t number2;
    char text3[1024];
    int32_t number3;
    int32_t sentenceCount;
};

static_assert(sizeof(CoursewareInfo) == 3088, "CoursewareInfo keeps its fixed layout");
