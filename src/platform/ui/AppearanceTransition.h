#pragma once

#include <functional>

namespace ui {

class ViewController;

// Moves one controller out and another in: the leaving controller's willDisappear, then the arriving one's
// willAppear and layout, then the animations; the did-calls and `completion` run when they end on the clock
// (on the next loop turn when not animated). The leaving controller's did-call comes first, except for a
// presentation, where the presented controller's did-appear comes before the presenter's did-disappear.
namespace appearance {

constexpr double kDefaultDuration = 0.35;

enum class DidOrder { LeavingFirst, ArrivingFirst };

void transition(ViewController* leaving, ViewController* arriving, bool animated,
                const std::function<void()>& animations, std::function<void()> completion = {},
                double duration = kDefaultDuration, DidOrder order = DidOrder::LeavingFirst);

} // namespace appearance
} // namespace ui
