/*
 * Builds the two-way practice switch, sized for tablet or phone, and connects the caller's
 * callback. The order of the titles must match kDictation and kFollowRead, since the selected
 * index is the position in that list.
 */
#include "listening/ActivitySegment.h"

#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace listening {

std::shared_ptr<ui::SegmentedControl>
ActivitySegment::add(ui::View &holder, bool tablet, int selected,
                     std::function<void()> changed) {
  holder.setUserInteractionEnabled(true);
  auto segment = std::make_shared<ui::SegmentedControl>(
      std::vector<std::string>{"听写", "跟读"},
      tablet ? ui::Rect{234, 5, 300, 46} : ui::Rect{55, 7, 210, 30});
  segment->tintColor = ui::Color::rgb(0, 122, 255);
  // Selected before the target is added, so `changed` is not yet registered when the initial
  // choice is made.
  segment->setSelectedSegmentIndex(selected);
  segment->addTarget(
      [changed = std::move(changed)](ui::Control &) { changed(); },
      ui::ValueChanged);
  holder.addSubview(segment);
  return segment;
}

} // namespace listening
