/*
 * Drives a pull-to-load view through three states from the scroll events its owner forwards.
 * During a drag, scroll events switch between normal and pulling at the threshold; letting go
 * beyond it tells the delegate and enters loading; the owner's finish call returns to normal.
 * setState() is the one place that changes the state, and it refreshes the texts, arrow and
 * spinner with it. The delegate is held weakly, and its answers for titles, details and date
 * replace the stored ones.
 */
#include "platform/ui/evkit/EVTableExtendLoadView.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Device.h"
#include "platform/ui/LayerAnimation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
const ui::Color kTextColor = ui::Color::rgb(87, 108, 137);

std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, ui::Font font)
{
    auto label = ui::make<ui::Label>(frame);
    label->setAutoresizingMask(ui::FlexibleWidth);
    label->setFont(font);
    label->setTextColor(kTextColor);
    label->layer().shadowColor = ui::Color::white(0.9);
    label->layer().shadowOpacity = 1;
    label->layer().shadowOffset = {0, 1};
    label->layer().shadowRadius = 0;
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}
} // namespace

EVTableExtendLoadView::EVTableExtendLoadView(ui::Rect frame, int style)
    : View(frame), style_(style), spinner_(ui::make<ui::ActivityIndicatorView>()), arrow_(std::make_shared<ui::Layer>())
{
    const double w = frame.width(), h = frame.height();
    const bool header = style_ == kStyleHeader;
    setAutoresizingMask(ui::FlexibleWidth);
    setBackgroundColor(ui::Color::rgb(226, 231, 237));
    // A header measures from its bottom edge, the one next to the table's content, and a footer
    // from its top. For a header 65 high the title lands at 65 - 48 = 17, the same place as in a
    // footer.
    title_ = makeLabel({0, header ? h - 48 : 17, w, 20}, ui::Font::boldSystem(13));
    detail_ = makeLabel({0, header ? h - 30 : 35, w, 20}, ui::Font::system(12));
    addSubview(title_);
    addSubview(detail_);
    arrow_->frame = {25, header ? h - 65 : 10, 30, 55};
    layer().addSublayer(arrow_);
    spinner_->color = ui::Color::gray();
    // The spinner is 20 by 20, so taking off 10 centres it on x = 35, y = h - 32 in a header or y
    // = 37 in a footer.
    spinner_->setFrame({35 - 10, (header ? h - 32 : 37) - 10, 20, 20});
    addSubview(spinner_);
    // The default titles must be in place before setState() below, which copies one of them into
    // the label.
    titles_[kStateLoading] = "Loading...";
    titles_[kStateNormal] = "Pull down to refresh...";
    titles_[kStatePulling] = "Release to refresh...";
    // arrowColor_ starts at -1, so this first call gets past the check for an unchanged colour and
    // loads the picture.
    setArrowColor(kArrowDarkBlue);
    setState(kStateNormal);
}

bool EVTableExtendLoadView::delegateIsLoading()
{
    auto d = delegate();
    return d && d->tableExtendLoadViewIsLoading(*this);
}

// For a header, inclusive decides whether an offset of exactly -65 counts: it does on release but
// not during the drag. The footer test is strict in both cases: with a frame of 400 and content of
// 1000, the offset must exceed 665.
bool EVTableExtendLoadView::beyondThreshold(const ui::ScrollView& table, bool inclusive) const
{
    const double y = table.contentOffset().y;
    if (style_ == kStyleHeader) return inclusive ? y <= -kTriggerDistance : y < -kTriggerDistance;
    return table.frame().height() + y > table.contentSize().height + kTriggerDistance;
}

void EVTableExtendLoadView::tableExtendLoadViewDidScroll(ui::ScrollView& table)
{
    if (isHidden()) return;
    const double y = table.contentOffset().y;
    if (state_ == kStateLoading) {
        // The top inset follows the offset up to 60, so the loading header can scroll away with
        // the content: an offset of -90 gives 60, -40 gives 40, and 10 gives 0.
        if (style_ == kStyleHeader) table.setContentInset({std::clamp(-y, 0.0, kHeaderLoadingInset), 0, 0, 0});
        else table.setContentInset({0, 0, kFooterLoadingInset, 0});
        return;
    }
    // Outside loading, only the user's finger changes the state; movement after release is
    // ignored.
    if (!table.isDragging()) return;
    const bool loading = delegateIsLoading();
    const bool header = style_ == kStyleHeader;
    // The range excludes the threshold itself, so a header at exactly -65 keeps its present state
    // in either direction.
    const bool comeBack = header ? (y > -kTriggerDistance && y < 0)
                                 : (y + table.frame().height() < table.contentSize().height + kTriggerDistance && y > 0);
    if (state_ == kStatePulling && comeBack && !loading) setState(kStateNormal);
    else if (state_ == kStateNormal && beyondThreshold(table, false) && !loading) setState(kStatePulling);
    const ui::EdgeInsets inset = table.contentInset();
    // An inset left over from loading is cleared at the next drag; testing it first avoids setting
    // it on every scroll event.
    if ((header ? inset.top : inset.bottom) != 0) table.setContentInset({});
}

void EVTableExtendLoadView::tableExtendLoadViewDidEndDragging(ui::ScrollView& table)
{
    // Asking the delegate here keeps a second pull from starting another load while one is
    // running.
    if (isHidden() || !beyondThreshold(table, true) || delegateIsLoading()) return;
    // The delegate is called before the loading state is set, so it must report the finish after
    // this method has returned; otherwise the state set below would replace the normal one.
    if (auto d = delegate()) d->tableExtendLoadViewDidDragToLoad(*this);
    setState(kStateLoading);
    const ui::EdgeInsets inset = style_ == kStyleHeader ? ui::EdgeInsets{kHeaderLoadingInset, 0, 0, 0}
                                                        : ui::EdgeInsets{0, 0, kFooterLoadingInset, 0};
    table.animateContentInset(inset, 0.2);
}

void EVTableExtendLoadView::tableExtendLoadViewDidFinishedLoading(ui::ScrollView& table)
{
    if (isHidden()) return;
    table.animateContentInset({}, 0.3);
    setState(kStateNormal);
}

void EVTableExtendLoadView::setArrowColor(int color)
{
    if (color == arrowColor_) return;
    arrowColor_ = color;
    static const char* const names[] = {"EVTableExtendLoadView_DarkBlueArrow", "EVTableExtendLoadView_BlackArrow",
                                        "EVTableExtendLoadView_GrayArrow", "EVTableExtendLoadView_WhiteArrow"};
    if (color < 0 || color > 3) return;
    const std::string suffix = ui::Device::current().isTablet() ? "@2x.png" : ".png";
    arrow_->contents = ui::Image::named(names[color] + suffix);
}

void EVTableExtendLoadView::setDetailStyle(int style)
{
    if (style == detailStyle_) return;
    detailStyle_ = style;
    detail_->setText(style == 1 ? details_[state_] : lastUpdateDateString());
}

void EVTableExtendLoadView::setLastUpdateDate(std::optional<fnd::Date> date)
{
    if (date == lastUpdate_) return;
    lastUpdate_ = date;
    // With detail style 1 the label shows the text of the state, so the new date is only stored.
    if (detailStyle_ == 0) detail_->setText(lastUpdateDateString());
}

void EVTableExtendLoadView::setTitle(const std::string& title, int state)
{
    if (!validState(state) || titles_[state] == title) return;
    titles_[state] = title;
    if (state == state_) title_->setText(title);
}

std::string EVTableExtendLoadView::titleForState(int state) const { return validState(state) ? titles_[state] : ""; }

void EVTableExtendLoadView::setDetail(const std::string& detail, int state)
{
    if (!validState(state) || details_[state] == detail) return;
    details_[state] = detail;
    if (state == state_ && detailStyle_ == 1) detail_->setText(detail);
}

std::string EVTableExtendLoadView::detailForState(int state) const
{
    if (detailStyle_ == 0) return lastUpdateDateString();
    return validState(state) ? details_[state] : "";
}

std::string EVTableExtendLoadView::lastUpdateDateString() const
{
    std::string when = "None";
    if (lastUpdate_) {
        // The 24-hour value chooses the suffix, since the 12-hour "hh" in the shown text cannot
        // tell morning from afternoon: 11 gives " AM" and 15 gives " PM".
        const int hour = std::stoi(fnd::DateFormatter::format(*lastUpdate_, "HH"));
        when = fnd::DateFormatter::format(*lastUpdate_, "yyyy-MM-dd hh:mm") + (hour < 12 ? " AM" : " PM");
    }
    return std::string("最后更新:") + " " + when;
}

std::string EVTableExtendLoadView::stateTitle(int state)
{
    if (auto d = delegate())
        if (auto answer = d->tableExtendLoadViewTitleForState(*this, state)) titles_[state] = *answer;
    return titles_[state];
}

std::string EVTableExtendLoadView::stateDetail(int state)
{
    if (auto d = delegate())
        if (auto answer = d->tableExtendLoadViewDetailForState(*this, state)) details_[state] = *answer;
    return details_[state];
}

void EVTableExtendLoadView::turnArrow(bool halfTurn, bool animated)
{
    const double from = arrow_->modelValue("transform.rotation");
    const double to = halfTurn ? std::numbers::pi : 0;
    // The model value takes the final angle at once, so the arrow stays there when the animation
    // ends; the old angle must be read before this.
    arrow_->setModelValue("transform.rotation", to);
    if (animated) arrow_->addAnimation(ui::LayerAnimation::basic("transform.rotation", from, to, kArrowTurnDuration), "turn");
}

void EVTableExtendLoadView::setState(int state)
{
    const bool header = style_ == kStyleHeader;
    switch (state) {
    case kStatePulling:
        title_->setText(stateTitle(kStatePulling));
        detail_->setText(detailStyle_ == 1 ? stateDetail(kStatePulling) : lastUpdateDateString());
        // The two styles turn in opposite senses: a header's arrow is at half a turn while pulling
        // and at 0 when normal, a footer's the other way round.
        turnArrow(header, true);
        break;
    case kStateNormal:
        spinner_->stopAnimating();
        arrow_->hidden = false;
        // Only a return from pulling is animated. After loading the arrow was hidden, so it takes
        // its angle without a turn.
        turnArrow(!header, state_ == kStatePulling);
        title_->setText(stateTitle(kStateNormal));
        if (detailStyle_ == 1) {
            detail_->setText(stateDetail(kStateNormal));
        } else {
            if (auto d = delegate())
                if (auto date = d->tableExtendLoadViewUpdateDate(*this)) lastUpdate_ = date;
            detail_->setText(lastUpdateDateString());
        }
        break;
    case kStateLoading:
        title_->setText(stateTitle(kStateLoading));
        detail_->setText(detailStyle_ == 1 ? stateDetail(kStateLoading) : lastUpdateDateString());
        spinner_->startAnimating();
        arrow_->hidden = true;
        break;
    // An unknown state leaves everything as it was, state_ included.
    default: return;
    }
    // This is set last because the normal case above compares with the previous state; a delegate
    // asked during the change therefore still reads the old one from state().
    state_ = state;
}

std::string EVTableExtendLoadView::describe() const
{
    return "EVTableExtendLoadView \"" + title_->text() + "\"";
}
