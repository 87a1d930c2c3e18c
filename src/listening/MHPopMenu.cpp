/*
 * Lays a clear view over the whole screen with a small box of three label rows in it. The outer
 * view catches taps and swipes beside the box, while each row has its own tap recogniser that
 * leads to tapRow(). A chosen row is reported from a one-shot timer, after the menu has been
 * removed. Whether the second row works depends on the shared data source, which is asked again at
 * each tap.
 */
#include "listening/MHPopMenu.h"

#include "core/DataSource.h"
#include "core/ScreenHelpers.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {
const ui::Color kLightGrey = ui::Color::white(0.83);
}

MHPopMenu::MHPopMenu(std::string menu1, std::string menu2, std::string menu3)
    : ui::View(ui::Rect{{0, 0}, ui::Device::current().screenSize()}), box_(std::make_shared<ui::View>()),
      divider_(std::make_shared<ui::View>()), secDivider_(std::make_shared<ui::View>())
{
    setBackgroundColor(ui::Color::clear());
    // Touches on the box belong to its rows.
    auto close = [this](ui::GestureRecognizer& gesture) {
        // The outer recognisers may also see touches on the box, so the place is checked; without
        // this a row tap could close the menu before its row was reported.
        if (!box_->frame().contains(gesture.locationInView(this))) tapBgView();
    };
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>(close));
    addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(ui::SwipeGestureRecognizer::Direction::Left, close));
    addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(ui::SwipeGestureRecognizer::Direction::Right, close));
    box_->layer().borderWidth = 1;
    box_->layer().borderColor = kLightGrey;
    box_->layer().cornerRadius = 3;
    box_->setClipsToBounds(true);
    const std::string titles[] = {std::move(menu1), std::move(menu2), std::move(menu3)};
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_shared<ui::Label>();
        label->setText(titles[i]);
        label->setBackgroundColor(ui::Color::whiteColor());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::system(ScreenHelpers::isTablet() ? 24 : 16));
        // The colour is chosen once, at construction. If the materials change while the menu
        // exists, tapRow() follows the new state but the text keeps its colour.
        label->setTextColor(i == 1 && !hasMaterials() ? ui::Color::gray() : ui::Color::black());
        label->setUserInteractionEnabled(true);
        label->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this, i](ui::GestureRecognizer&) { tapRow(i); }));
        rows_[static_cast<std::size_t>(i)] = label;
        box_->addSubview(label);
    }
    // Added after the rows, whose white backgrounds would otherwise cover the lines.
    for (const auto& line : {divider_, secDivider_}) {
        line->setBackgroundColor(kLightGrey);
        box_->addSubview(line);
    }
    addSubview(box_);
}

bool MHPopMenu::hasMaterials() { return !DataSource::sharedDataSource()->ExamLessonsArray.empty(); }

void MHPopMenu::setMenu1Title(std::string title) { rows_[0]->setText(std::move(title)); }
void MHPopMenu::setMenu2Title(std::string title) { rows_[1]->setText(std::move(title)); }
void MHPopMenu::setMenu3Title(std::string title) { rows_[2]->setText(std::move(title)); }

void MHPopMenu::layoutSubviews()
{
    ui::View::layoutSubviews();
    const bool pad = ScreenHelpers::isTablet();
    const double w = pad ? 200 : 120, h = pad ? 180 : 120, top = pad ? 60 : 44;
    // The box keeps 10 points from the right edge: in a phone view 320 wide it starts at 320 - 10
    // - 120 = 190. Its rows are 40 high, with the lines at 40 and 80.
    box_->setFrame({bounds().size.width - 10 - w, top, w, h});
    const double rowHeight = h / 3;
    for (int i = 0; i < 3; ++i) rows_[static_cast<std::size_t>(i)]->setFrame({0, i * rowHeight, w, rowHeight});
    divider_->setFrame({0, rowHeight, w, 1});
    secDivider_->setFrame({0, 2 * rowHeight, w, 1});
}

void MHPopMenu::tapBgView() { removeFromSuperview(); }

void MHPopMenu::tapRow(int index)
{
    // Without materials the tap has no effect at all: no grey, no closing, no report.
    if (index == 1 && !hasMaterials()) return;
    rows_[static_cast<std::size_t>(index)]->setBackgroundColor(kLightGrey);
    auto keep = std::static_pointer_cast<MHPopMenu>(shared_from_this());
    // The timer's copy of `keep` holds the menu until it fires, even if its owner lets go. The
    // delegate is looked up only then, so one that has gone in the meantime is skipped.
    fnd::Timer::schedule(std::chrono::duration_cast<fnd::Duration>(std::chrono::duration<double>(kCloseDelay)), false, [keep, index] {
        keep->removeFromSuperview();
        auto delegate = keep->delegate_.lock();
        if (!delegate) return;
        if (index == 0) delegate->popMenuDidClickMenu1(*keep);
        if (index == 1) delegate->popMenuDidClickMenu2(*keep);
        if (index == 2) delegate->popMenuDidClickMenu3(*keep);
    });
}
