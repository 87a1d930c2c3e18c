#pragma once

#include <cstdint>

#include "core/package/CoursewareInfo.h"
#include "core/package/CoursewareSentenceInfo.h"

class PackageFile;

// Reader of lesson packages. A package is read from its end: a trailer
// locates the data region, a tree of index tables whose first entry's first
// entry is the table of sentences. The locked layout is the plain one
// followed by 32 bytes that are skipped; callers try the "_lock" variant
// first and fall back to the plain one on any non-zero result.
//
// Every length, count and offset is checked against the file before use; a
// malformed package yields a non-zero code and nothing is read outside it.

enum CoursewareResult : int {
    kCoursewareOk = 0,
    kCoursewareNoTopEntry = 1,      // the top table has no entry 1
    kCoursewareNoSecondEntry = 2,   // the second-level table has no entry 1
    kCoursewareNoSentence = 3,      // the sentence table has no such entry
    kCoursewareBadSentence = 4,     // the sentence entry is unusable or a file cannot be written
    kCoursewareCannotOpen = 5,      // the package cannot be opened
    kCoursewareBadTrailer = 255,    // the trailer does not fit the layout
};

int Courseware_info_Get_V002(const char* path, CoursewareInfo* info);
int Courseware_sentence_info_Get_V002(const char* path, int sentence, CoursewareSentenceInfo* info);
// Writes the sentence's teacher audio, reference recording and model data;
// written counts 1 for the audio and 2 for recording and model together.
int Courseware_sentence_Get_V002(const char* path, int sentence, int* written,
                                 const char* mp3Path, const char* wavPath, const char* modelPath);

int Courseware_info_Get_V002_lock(const char* path, CoursewareInfo* info);
int Courseware_sentence_info_Get_V002_lock(const char* path, int sentence, CoursewareSentenceInfo* info);
int Courseware_sentence_Get_V002_lock(const char* path, int sentence, int* written,
                                      const char* mp3Path, const char* wavPath, const char* modelPath);

// Bounds [start, end) of entry c (from 1) of the index table occupying
// [a, b): 2 when the table cannot hold its count (or the count does not fit),
// 1 when c is 0, above the count or its end offsets lie outside the table.
int getfile_V002(const PackageFile& file, int64_t a, int64_t b, int64_t c, int64_t* start, int64_t* end);
// Number of entries of the table occupying [a, b); false (count untouched)
// when the table is too short or the count does not fit it.
bool getfile_num_V002(const PackageFile& file, int64_t a, int64_t b, int32_t* count);
// The five part lengths stored in the last 20 bytes of a sentence entry.
bool wavpartition_V002(const PackageFile& file, int64_t entryEnd,
                       int32_t* m, int32_t* w, int32_t* k, int32_t* t, int32_t* n);
