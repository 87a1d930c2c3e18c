/*
 * Draws one lesson as a table row and keeps no reference to the lesson. showLesson turns the
 * status into texts, colours and a progress bar; layoutSubviews places the parts from the cell's
 * current size and nameTop_, which setNameRaised changes. Cells are reused, so showLesson has to
 * set again whatever an earlier lesson may have changed.
 */
#include "listening/LessonCell.h"

#include "core/Lesson.h"
#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <string>

double LessonCell::rowHeight() { return ScreenHelpers::isTablet() ? 104 : 52; }

std::shared_ptr<LessonCell> LessonCell::dequeue(ui::TableView& table, ui::Control::Action onStatus)
{
    auto cell = std::dynamic_pointer_cast<LessonCell>(table.dequeueReusableCell(kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<LessonCell>();
        // Attached to new cells only; a reused cell still has its handler, and a second one would
        // make a single tap act twice. The onStatus passed for a reused cell is dropped, so it
        // must not be tied to a row.
        cell->statusButton().addTarget(std::move(onStatus), ui::TouchUpInside);
    }
    return cell;
}

LessonCell::LessonCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)),
      name_(std::make_shared<ui::Label>()), progress_(std::make_shared<ui::ProgressView>()),
      percent_(std::make_shared<ui::Label>()), button_(std::make_shared<ui::Button>()),
      line_(std::make_shared<ui::View>())
{
    const bool pad = ScreenHelpers::isTablet();
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    name_->setNumberOfLines(0);
    name_->setTextColor(ui::Color::black());
    name_->setBackgroundColor(ui::Color::clear());
    name_->setFont(ui::Font::system(pad ? 32 : 16));
    progress_->trackTintColor = ui::Color::rgb(224, 224, 224);
    progress_->progressTintColor = ui::Color::rgb(30, 136, 229);
    progress_->layer().cornerRadius = pad ? 3 : 2;
    progress_->setHidden(true);
    percent_->setFont(ui::Font::system(pad ? 20 : 10));
    percent_->setTextColor(ui::Color::rgb(30, 136, 229));
    percent_->setTextAlignment(ui::TextAlignment::Right);
    percent_->setName("percentLabel");
    percent_->setHidden(true);
    button_->titleLabel().setFont(ui::Font::boldSystem(pad ? 28 : 14));
    button_->setTitleColor(ui::Color::whiteColor());
    button_->layer().cornerRadius = pad ? 8 : 4;
    line_->setBackgroundColor(ui::Color::rgb(51, 51, 51));
    line_->setAlpha(pad ? 1 : 0.5);
    // The list's type is spelled out because the parts are pointers to different classes.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{name_, progress_, percent_, button_, line_})
        contentView().addSubview(view);
}

void LessonCell::setNameRaised(bool raised)
{
    nameTop_ = raised ? 7 : 11;
    setNeedsLayout();
}

void LessonCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    const bool pad = ScreenHelpers::isTablet();
    const ui::Rect bounds = contentView().bounds();
    const double buttonWidth = pad ? 120 : 60, buttonHeight = pad ? 60 : 30, margin = pad ? 20 : 10;
    const double lineHeight = pad ? 2 : 1;
    // Three margins: left of the name, between name and button, and right of the button. On a
    // phone row 320 wide this gives 320 - 60 - 30 = 230, so the name ends at 240 and the button
    // starts at 250.
    const double nameWidth = bounds.size.width - buttonWidth - 3 * margin;
    name_->setFrame({margin, nameTop_, nameWidth, bounds.size.height - 2 * nameTop_ - lineHeight});
    const double percentWidth = pad ? 70 : 34, barHeight = pad ? 6.0 : 4.0;
    const double barTop = bounds.size.height - (pad ? 20 : 11);
    progress_->setFrame({margin, barTop, nameWidth - percentWidth - 4, barHeight});
    // Centres the percentage on the bar: on a phone, a bar top of 41 gives 41 + 2 - 6 = 37, and
    // the label, 12 high, has its middle at 43, as the bar, 4 high, does.
    percent_->setFrame({margin + nameWidth - percentWidth, barTop + barHeight / 2 - (pad ? 12 : 6), percentWidth,
                        pad ? 24.0 : 12.0});
    button_->setFrame({bounds.size.width - buttonWidth - margin, (bounds.size.height - buttonHeight) / 2, buttonWidth,
                       buttonHeight});
    line_->setFrame({0, bounds.size.height - lineHeight, bounds.size.width, lineHeight});
}

void LessonCell::showProgress(std::optional<double> progress)
{
    // Tests presence, not value: a progress of 0 still shows the bar, with "0%".
    progress_->setHidden(!progress);
    percent_->setHidden(!progress);
    setNameRaised(progress.has_value());
    if (!progress) return;
    progress_->setProgress(*progress);
    // Cut rather than rounded, and held between 0 and 100: 0.456 gives "45%" and 1.2 gives "100%".
    percent_->setText(std::to_string(static_cast<int>(std::clamp(*progress, 0.0, 1.0) * 100)) + "%");
}

void LessonCell::showLesson(const Lesson& lesson)
{
    name_->setText(lesson.lessonName);
    name_->setTextColor(ui::Color::gray());
    const bool downloading = lesson.status == Lesson::kStatusDownloading;
    showProgress(downloading ? std::optional(lesson.downloadProgress) : std::nullopt);
    if (downloading) {
        button_->setTitle("取消");
        button_->setBackgroundColor(ui::Color::rgb(158, 158, 158));
    } else if (lesson.status == Lesson::kStatusReady) {
        name_->setTextColor(ui::Color::black());
        button_->setTitle("删除");
        button_->setBackgroundColor(ui::Color::rgb(229, 57, 53));
    } else {
        // Reached by every other status, so missing and downloadable lessons look the same.
        button_->setTitle("下载");
        button_->setBackgroundColor(ui::Color::rgb(67, 160, 71));
    }
    button_->setEnabled(true);
}
