#pragma once

#include "practice/LessonPort.h"

#include <memory>

class Book;
class Result;
class ResultAlertViewDelegate;
namespace ui {
class ViewController;
}  // namespace ui

namespace practice {

// What the end of a round (ExerciseRoundEnd: storing, packing, the report) needs of the follow-read screen.
class RoundEndPort : public LessonPort {
public:
    virtual ui::ViewController& controller() = 0;
    virtual const std::shared_ptr<Book>& book() const = 0;
    // A result of this book and lesson with nothing in it yet.
    virtual std::shared_ptr<Result> newResult() const = 0;
    // The screen as the delegate of the round's report.
    virtual std::shared_ptr<ResultAlertViewDelegate> reportDelegate() = 0;
    // A handle that expires with the screen, and so with the roles it owns.
    virtual std::weak_ptr<const void> lifetime() = 0;
};

}  // namespace practice
