#pragma once

#include <cstdint>

// Texts and numbers of one sentence of a lesson package. Texts are
// zero-terminated UTF-8. audioFlags: 1 when the sentence has teacher audio,
// plus 2 when it has a reference recording.
struct CoursewareSentenceInfo {
    char roleText[1024];
    char text[1024];
    char nativeText[1024];
    int32_t part;
    int32_t syllables;
    int32_t audioFlags;
};

static_assert(sizeof(CoursewareSentenceInfo) == 3084, "CoursewareSentenceInfo keeps its fixed layout");
