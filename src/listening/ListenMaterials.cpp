/*
 * Holds the rules on names, times, order and removal that the listening screens share, as static
 * functions without state of their own. The order functions change the caller's list in place.
 * Removal works on the shared DataSource and AVAudioTool instead, and touches the player, the
 * file, the pupil's list and the exam book in that order.
 */
#include "listening/ListenMaterials.h"

#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "listening/AVAudioTool.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

std::string ListenMaterials::bookNameOf(const Lesson& lesson)
{
    for (const auto& book : DataSource::sharedDataSource()->userExamBooks) {
        // Null entries are skipped, and the first book with the id decides, even if its name is
        // empty.
        if (book && book->bookID == lesson.bookIndexID)
            return book->bookName.empty() ? lesson.lessonName : book->bookName;
    }
    return lesson.lessonName;
}

std::string ListenMaterials::timeText(double seconds)
{
    // Fractions are cut off, not rounded, and a negative time counts as 0: 125.7 gives "02:05".
    const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2ld:%.2ld", whole / 60, whole % 60);
    return text;
}

void ListenMaterials::putInListOrder(std::vector<std::shared_ptr<Lesson>>& list)
{
    // The partition returns the first material that is not stuck, so the sort touches only that
    // tail. With A of day 3, B stuck and C of day 1, the result is B, C, A.
    const auto others = std::stable_partition(list.begin(), list.end(), [](const auto& lesson) { return lesson->isStick; });
    std::stable_sort(others, list.end(), [](const auto& a, const auto& b) { return a->loadedDate < b->loadedDate; });
}

std::size_t ListenMaterials::stickSelected(std::vector<std::shared_ptr<Lesson>>& list)
{
    std::vector<std::shared_ptr<Lesson>> ticked, stuck, rest;
    for (const auto& lesson : list) {
        if (lesson->isSelected) {
            lesson->isSelected = false;
            lesson->isStick = true;
            ticked.push_back(lesson);
        } else {
            (lesson->isStick ? stuck : rest).push_back(lesson);
        }
    }
    // Counted before the move below, which leaves the vector's contents unspecified.
    const std::size_t count = ticked.size();
    std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a->loadedDate < b->loadedDate; });
    list = std::move(ticked);
    list.insert(list.end(), stuck.begin(), stuck.end());
    list.insert(list.end(), rest.begin(), rest.end());
    return count;
}

void ListenMaterials::deleteMaterial(const Lesson& material)
{
    const std::int64_t bookId = material.bookIndexID, lessonId = material.lessonId;  // it may leave with the list
    auto& audio = AVAudioTool::sharedAudio();
    const std::string key = AVAudioTool::keyOf(material);
    // The player lets go of the material before its file is removed.
    if (audio.playingMusicFileName().value_or("") == key) audio.restartPlayer();
    std::error_code ignored;
    // The error code overload keeps a missing file from throwing, so the list and the book are
    // still updated.
    std::filesystem::remove(AVAudioTool::fileOfKey(key), ignored);
    auto data = DataSource::sharedDataSource();
    auto& list = data->ExamLessonsArray;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& own) { return own->bookIndexID == bookId && own->lessonId == lessonId; }),
               list.end());
    for (const auto& book : data->userExamBooks) {
        if (!book || book->bookID != bookId) continue;
        for (const auto& copy : book->lessons)
            if (copy->lessonId == lessonId) copy->status = Lesson::kStatusMissing;
        break;
    }
}
