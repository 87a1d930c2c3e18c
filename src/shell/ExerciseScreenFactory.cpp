/*
 * Keeps the maker in a function-local static, built on first use, so registration does not depend
 * on the initialisation order of other globals.
 */
#include "shell/ExerciseScreenFactory.h"

namespace {
ExerciseScreenFactory::Maker& registered()
{
    static ExerciseScreenFactory::Maker maker;
    return maker;
}
} // namespace

void ExerciseScreenFactory::setMaker(Maker maker) { registered() = std::move(maker); }

std::shared_ptr<ui::ViewController> ExerciseScreenFactory::make(std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson)
{
    return registered() ? registered()(std::move(book), std::move(lesson)) : nullptr;
}
