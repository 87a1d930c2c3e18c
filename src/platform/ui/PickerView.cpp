#include "platform/ui/PickerView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AnimationCurve.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/MainClock.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kFrameInterval = 1.0 / 60;
// How far the wheel runs on after the finger leaves: the finger's speed times this many seconds.
constexpr double kRunOnSeconds = 0.3;
// Moves older than this do not count towards the finger's speed.
constexpr double kSpeedWindow = 0.1;
constexpr double kSnapSeconds = 0.25;
constexpr double kLongestTurn = 1.2;
} // namespace

double PickerView::rowHeight() { return KitTypeSizes::pick(32, 44); }

Font PickerView::rowFont(double away)
{
    const double middle = KitTypeSizes::pick(21, 28);
    // The edge rows are 4 points smaller on a phone, in the same proportion on a tablet.
    return Font::system(middle - middle * 4 / 21 * std::clamp(away, 0.0, 1.0));
}

PickerView::PickerView(Rect frame, std::vector<std::string> rows) : View(frame), rows_(std::move(rows))
{
    setClipsToBounds(true);
}

PickerView::~PickerView() { stopTurning(); }

void PickerView::setRows(std::vector<std::string> rows)
{
    rows_ = std::move(rows);
    selectRow(selected_);
}

int PickerView::clampedRow(int row) const
{
    return rows_.empty() ? 0 : std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
}

void PickerView::selectRow(int row, bool animated)
{
    selected_ = clampedRow(row);
    if (animated) return turnTo(selected_, kSnapSeconds);
    stopTurning();
    position_ = selected_;
}

Rect PickerView::rowFrame(int row) const
{
    const double height = rowHeight(), middle = bounds().midY() + (row - position_) * height;
    return {bounds().minX(), middle - height / 2, bounds().width(), height};
}

Rect PickerView::selectionBand() const
{
    const double height = rowHeight();
    return {bounds().minX(), bounds().midY() - height / 2, bounds().width(), height};
}

void PickerView::touchBegan(Point p)
{
    stopTurning(); // a finger on a turning wheel holds it where it is
    startY_ = p.y;
    startPosition_ = position_;
    samples_ = {{mainclock::now(), p.y}};
}

void PickerView::touchMoved(Point p)
{
    const double last = rows_.empty() ? 0 : double(rows_.size() - 1);
    position_ = std::clamp(startPosition_ - (p.y - startY_) / rowHeight(), -0.5, last + 0.5);
    samples_.push_back({mainclock::now(), p.y});
    const double now = samples_.back().time;
    std::erase_if(samples_, [now](const Sample& s) { return now - s.time > kSpeedWindow; });
}

double PickerView::fingerSpeed() const
{
    if (samples_.size() < 2) return 0;
    const double dt = samples_.back().time - samples_.front().time;
    return dt > 1e-3 ? (samples_.back().y - samples_.front().y) / dt : 0;
}

void PickerView::touchEnded(Point p)
{
    if (rows_.empty()) return;
    const bool tapped = std::abs(p.y - startY_) < rowHeight() / 2;
    if (tapped) {
        // A tap on a row above or below the centre turns the wheel to it.
        const int row = clampedRow(static_cast<int>(std::lround(startPosition_ + (p.y - bounds().midY()) / rowHeight())));
        return userChose(row);
    }
    touchMoved(p);
    const double runOn = -fingerSpeed() * kRunOnSeconds / rowHeight();
    userChose(clampedRow(static_cast<int>(std::lround(position_ + runOn))));
}

void PickerView::touchCancelled() { turnTo(clampedRow(static_cast<int>(std::lround(position_))), kSnapSeconds); }

void PickerView::userChose(int row)
{
    const double rowsToGo = std::abs(row - position_);
    turnTo(row, std::min(kLongestTurn, kSnapSeconds + 0.1 * std::sqrt(rowsToGo)));
    if (onSelect) onSelect(selected_);
}

void PickerView::turnTo(int row, double duration)
{
    stopTurning();
    selected_ = clampedRow(row);
    const double from = position_, to = selected_, start = mainclock::now();
    if (from == to) return;
    // Slows down as it goes: the ease-out curve of a wheel running on and settling on its row.
    turning_ = fnd::Timer::schedule(fnd::seconds(kFrameInterval), true, [this, from, to, start, duration] {
        const double t = std::min(1.0, (mainclock::now() - start) / duration + 1e-6);
        position_ = t >= 1 ? to : from + (to - from) * applyCurve(AnimationCurve::EaseOut, t);
        if (t >= 1) stopTurning();
    }, fnd::RunLoop::main(), fnd::RunLoop::Mode::Common);
}

void PickerView::stopTurning()
{
    if (!turning_) return;
    turning_->invalidate();
    turning_.reset();
}

std::string PickerView::describe() const
{
    return "PickerView" + (rows_.empty() ? std::string() : " \"" + rows_[static_cast<std::size_t>(selected_)] + "\"");
}

} // namespace ui
