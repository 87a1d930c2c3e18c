/*
 * Rebuilds a navigation stack so that a finished screen gives way to the lesson list beneath it,
 * or to a new one. The first overload does the work through two callbacks, which the second
 * supplies for a given book.
 */
#include "core/LessonListReturn.h"

#include "core/Book.h"
#include "core/ScreenMakers.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

void LessonListReturn::replace(ui::NavigationController& container, const ui::ViewController& finished,
                               const IsTheList& isTheList, const MakeList& makeList, bool animated)
{
    auto stack = container.viewControllers();
    const auto own = std::find_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &finished; });
    // Removes the finished screen and everything above it: finishing C in A, B, C, D leaves A, B.
    // If it is not in the stack, nothing is removed.
    stack.erase(own, stack.end());
    // A list already on top is reused; when makeList is empty or returns null, the shortened stack
    // is set as it is.
    if (stack.empty() || !isTheList(*stack.back())) {
        if (auto list = makeList ? makeList() : nullptr) stack.push_back(std::move(list));
    }
    container.setViewControllers(stack, animated);
}

void LessonListReturn::replace(ui::NavigationController& container, const ui::ViewController& finished,
                               const std::shared_ptr<Book>& book, bool animated)
{
    // With a null book no screen passes as the list, so ScreenMakers::lessons is asked for one.
    replace(
        container, finished,
        [&](const ui::ViewController& screen) { return book && ScreenMakers::isLessonsOf(screen, *book); },
        [&] { return ScreenMakers::lessons(book); }, animated);
}
