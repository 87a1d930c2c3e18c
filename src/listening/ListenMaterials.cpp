#include "listening/ListenMaterials.h"

#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"

#include <algorithm>
#include <cstdio>

std::string ListenMaterials::bookNameOf(const Lesson& lesson)
{
    for (const auto& book : DataSource::sharedDataSource()->userExamBooks) {
        if (book && book->bookID == lesson.bookIndexID)
            return book->bookName.empty() ? lesson.lessonName : book->bookName;
    }
    return lesson.lessonName;
}

std::string ListenMaterials::timeText(double seconds)
{
    const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.2ld:%.2ld", whole / 60, whole % 60);
    return text;
}

void ListenMaterials::putInListOrder(std::vector<std::shared_ptr<Lesson>>& list)
{
    const auto others = std::stable_partition(list.begin(), list.end(), [](const auto& lesson) { return lesson->isStick; });
    std::stable_sort(others, list.end(), [](const auto& a, const auto& b) { return a->loadedDate < b->loadedDate; });
}
