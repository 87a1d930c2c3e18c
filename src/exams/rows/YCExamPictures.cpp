/*
 * Turns a picture name into an image from the current paper's folder, checking the name and the
 * exam id before it looks at the disk.
 */
#include "exams/rows/YCExamPictures.h"

#include "exams/YCDataInfo.h"
#include "exams/paper/PaperIds.h"
#include "platform/foundation/StorageFolders.h"

#include <filesystem>
#include <regex>

bool YCExamPictures::isPicturePath(const std::string& text)
{
    // Compiled once, on first use. regex_match tests the whole text, so "12.png" passes and
    // "a12.png" or "12.PNG" does not.
    static const std::regex pattern("[0-9]+((\\.png)|(\\.jpg))");
    return std::regex_match(text, pattern);
}

std::optional<ui::Image> YCExamPictures::getImage(const std::string& name)
{
    const std::string& examId = YCDataInfo::sharedDataInfo().currentExamId;
    if (!isPicturePath(name) || !exams::isSafeId(examId)) return std::nullopt;
    const std::filesystem::path file = fnd::StorageFolders::documents() / examId / name;
    std::error_code error;
    // With the error code, a failed lookup counts as a missing file instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    return ui::Image::fromFile(file.string());
}

ui::Image YCExamPictures::OriginImage(const ui::Image& image, ui::Size size)
{
    ui::Image redrawn = image;
    redrawn.size = size;
    return redrawn;
}
