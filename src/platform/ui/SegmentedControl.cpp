/*
 * Divides its width evenly among the titles and turns a touch released inside into a selected
 * index. Changes made in code are silent; endTracking() alone sends ValueChanged, and not for a
 * tap on the segment already selected.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/KitTypeSizes.h"

namespace ui {

SegmentedControl::SegmentedControl(std::vector<std::string> titles, Rect frame)
    : Control(frame), titles_(std::move(titles))
{
    font = KitTypeSizes::segmentTitle();
}

void SegmentedControl::setTitles(std::vector<std::string> titles)
{
    titles_ = std::move(titles);
    // An index still in range is kept, even if its title is now different.
    if (selected_ >= numberOfSegments()) selected_ = kNoSegment;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    selected_ = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
}

Rect SegmentedControl::segmentFrame(int index) const
{
    const double w = titles_.empty() ? 0 : bounds().width() / numberOfSegments();
    return {w * index, 0, w, bounds().height()};
}

void SegmentedControl::endTracking(Point p, bool inside)
{
    if (!inside || titles_.empty() || !bounds().contains(p)) return;
    // With three segments in 300 points, x = 250 gives 2; the min keeps the result from passing
    // the last segment.
    const int index = std::min(numberOfSegments() - 1, static_cast<int>(p.x / (bounds().width() / numberOfSegments())));
    if (index == selected_) return;
    selected_ = index;
    sendActions(ValueChanged);
}

std::string SegmentedControl::describe() const
{
    std::string out = "SegmentedControl";
    for (int i = 0; i < numberOfSegments(); ++i) out += (i == selected_ ? " [" : " ") + titles_[i] + (i == selected_ ? "]" : "");
    return out;
}

} // namespace ui
