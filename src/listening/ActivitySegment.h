#pragma once

#include <functional>
#include <memory>

namespace ui {
class SegmentedControl;
class View;
} // namespace ui

namespace listening {

// The "听写" / "跟读" switch a lesson's dictation and follow-read screens put
// on their segment holder.
class ActivitySegment {
public:
  static constexpr int kDictation = 0;
  static constexpr int kFollowRead = 1;

  // Adds the switch to `holder` (made touchable) showing `selected`; `changed`
  // runs on every change.
  static std::shared_ptr<ui::SegmentedControl>
  add(ui::View &holder, bool tablet, int selected,
      std::function<void()> changed);
};

} // namespace listening
