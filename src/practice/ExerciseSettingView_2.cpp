/*
 * Builds and runs a popup panel that edits four stored practice settings. The constructor fills a
 * switch and three labels from the settings object, and from then on these controls hold the
 * edits. A tap on a value opens an action sheet, whose tag leads the chosen title back to its
 * label. Saving turns the label texts back into stored values, so the titles offered and the
 * titles compared must be the same strings. Showing and hiding animate the panel between its full
 * height and zero.
 */
#include "practice/ExerciseSettingView_2.h"

#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewAnimator.h"
#include "listening/PopupShade.h"

#include <array>

struct ExerciseSettingView_2::Geometry {
    ui::Rect panel;
    const char* picture;
    double firstRowY, rowHeight, captionX, valueWidth, fontSize, saveHeight;
};

namespace {
const std::array<const char*, 3> kStrictness{"严格拒绝", "中等难度", "鼓励为主"};
constexpr const char* kFollowRead = "跟读";
constexpr const char* kDictation = "听写";
// A stored pass score above this is shown as the fallback, and an unchanged row is then saved as
// the fallback too: 120 shows 60 and is stored as 60, while 100 stays 100.
constexpr std::int64_t kShownPassScoreCeiling = 100;
constexpr std::int64_t kFallbackPassScore = 60;

std::shared_ptr<AppSetting> setting() { return DataSource::sharedDataSource()->appSetting(); }

// A degree other than 0 or 1 gets the third title, so a stored 7 reads as "鼓励为主" and is written
// back as 2 on saving.
std::string strictnessTitle(std::int64_t degree)
{
    return degree == 0 ? kStrictness[0] : degree == 1 ? kStrictness[1] : kStrictness[2];
}

// Undoes strictnessTitle for 0 to 2. The texts are compared by content, and one that matches
// neither of the first two titles counts as 2.
std::int64_t strictnessOf(const std::string& title)
{
    if (title == kStrictness[0]) return 0;
    return title == kStrictness[1] ? 1 : 2;
}

// Origin and width stay, so the panel folds up towards its top edge.
ui::Rect closed(ui::Rect open) { return {open.origin.x, open.origin.y, open.size.width, 0}; }
}  // namespace

const ExerciseSettingView_2::Geometry& ExerciseSettingView_2::geometry()
{
    // The four rows must end above the save button. On the phone they end at 36 + 4 * 48 = 228 and
    // the button starts at 280 - 44 = 236; on the tablet the two are 256 and 260.
    static const Geometry phone{{0, 45, 320, 280}, "shezhi_tk.png", 36, 48, 24, 110, 16, 44};
    static const Geometry tablet{{184, 56, 400, 310}, "ExerciseSettingBG_iPad.png", 40, 54, 30, 140, 20, 50};
    return ScreenHelpers::isTablet() ? tablet : phone;
}

ExerciseSettingView_2::ExerciseSettingView_2() : ui::View(ui::Device::current().screenBounds()) { initView(); }

void ExerciseSettingView_2::initView()
{
    shadowView_ = listening::PopupShade::make(bounds(), [this] { hide(); });
    const Geometry& g = geometry();
    bgImageView_ = std::make_shared<ui::ImageView>(closed(g.panel), ui::Image::named(g.picture));
    // The panel starts with no height, and clipping is what keeps its rows from showing outside
    // that frame until show opens it.
    bgImageView_->setClipsToBounds(true);
    bgImageView_->setUserInteractionEnabled(true);
    addRows();
    // The shade goes in first so that the panel lies above it.
    addSubview(shadowView_);
    addSubview(bgImageView_);
}

void ExerciseSettingView_2::addRows()
{
    const Geometry& g = geometry();
    const auto stored = setting();
    addRow(0, "显示翻译", nullptr);
    translateSwitch_ = std::make_shared<ui::Switch>();
    // The switch keeps its own size, ends at the right margin and is centred in row 0. One 30 high
    // would sit at 36 + (48 - 30) / 2 = 45 on the phone.
    const ui::Size size = translateSwitch_->frame().size;
    translateSwitch_->setFrame({g.panel.size.width - g.captionX - size.width,
                                g.firstRowY + (g.rowHeight - size.height) / 2, size.width, size.height});
    translateSwitch_->setOn(stored->shouldDisplayTranslation);
    bgImageView_->addSubview(translateSwitch_);

    chengji_ = addRow(1, "过关成绩", &ExerciseSettingView_2::showGuoGuanChengJiGesture);
    chengji_->setText(std::to_string(stored->passScore > kShownPassScoreCeiling ? kFallbackPassScore : stored->passScore));
    moren_ = addRow(2, "默认练习", &ExerciseSettingView_2::showMoRenGesture);
    moren_->setText(stored->defReadOrLis == 0 ? kFollowRead : kDictation);
    strict_ = addRow(3, "评分标准", &ExerciseSettingView_2::showStrictDegree);
    strict_->setText(strictnessTitle(stored->strictDegree));

    saveButton_ = std::make_shared<ui::Button>(
        ui::Rect{0, g.panel.size.height - g.saveHeight, g.panel.size.width, g.saveHeight});
    saveButton_->setTitle("保存");
    saveButton_->setTitleColor(ui::Color::rgb(0, 122, 255));
    saveButton_->titleLabel().setFont(ui::Font::boldSystem(g.fontSize));
    saveButton_->addTarget([this](ui::Control&) { saveAction(); }, ui::TouchUpInside);
    bgImageView_->addSubview(saveButton_);
}

// Without a pick the value label is returned but not put in the row, which leaves that space to
// the switch. With one, the tap recognizer sits on the value label, not on the caption. On the
// phone a row is 320 - 2 * 24 = 272 wide and the value takes the last 110, from x = 162.
std::shared_ptr<ui::Label> ExerciseSettingView_2::addRow(int row, const std::string& caption,
                                                         void (ExerciseSettingView_2::*pick)())
{
    const Geometry& g = geometry();
    const double width = g.panel.size.width - 2 * g.captionX;
    auto rowView = std::make_shared<ui::View>(ui::Rect{g.captionX, g.firstRowY + row * g.rowHeight, width, g.rowHeight});
    auto captionLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, width - g.valueWidth, g.rowHeight}, caption);
    captionLabel->setFont(ui::Font::system(g.fontSize));
    rowView->addSubview(captionLabel);
    auto value = std::make_shared<ui::Label>(ui::Rect{width - g.valueWidth, 0, g.valueWidth, g.rowHeight});
    value->setFont(ui::Font::system(g.fontSize));
    value->setTextAlignment(ui::TextAlignment::Center);
    if (pick) {
        value->setUserInteractionEnabled(true);
        value->addGestureRecognizer(
            std::make_shared<ui::TapGestureRecognizer>([this, pick](ui::GestureRecognizer&) { (this->*pick)(); }));
        rowView->addSubview(value);
    }
    bgImageView_->addSubview(rowView);
    return value;
}

void ExerciseSettingView_2::show()
{
    const ui::Rect open = geometry().panel;
    ui::ViewAnimator::shared().animate(kAnimationDuration, [this, open] {
        shadowView_->setAlpha(listening::PopupShade::kShownAlpha);
        bgImageView_->setFrame(open);
    });
}

void ExerciseSettingView_2::hide()
{
    // The delegate is held weakly and may be gone by now. It is told before the animation is
    // started.
    if (auto delegate = this->delegate()) delegate->settingViewWillDismiss();
    // The popup keeps itself alive until it has left its superview.
    std::shared_ptr<View> self = shared_from_this();
    ui::ViewAnimator::shared().animate(
        kAnimationDuration,
        [this] {
            shadowView_->setAlpha(0);
            bgImageView_->setFrame(closed(bgImageView_->frame()));
        },
        [self](bool) { self->removeFromSuperview(); });
}

void ExerciseSettingView_2::showGuoGuanChengJiGesture()
{
    showSheet(kPassScoreSheetTag, {"60", "65", "70", "75", "80", "85", "90"});
}

void ExerciseSettingView_2::showMoRenGesture() { showSheet(kDefaultActivitySheetTag, {kDictation, kFollowRead}); }

void ExerciseSettingView_2::showStrictDegree()
{
    showSheet(kStrictnessSheetTag, {kStrictness.begin(), kStrictness.end()});
}

// The sheet takes a shared pointer to its delegate, so the popup must itself be owned by one when
// a row is tapped.
void ExerciseSettingView_2::showSheet(int tag, std::vector<std::string> titles)
{
    auto sheet = ui::ActionSheet::make("请选择", "取消", std::nullopt, std::move(titles));
    sheet->setTag(tag);
    sheet->setDelegate(std::static_pointer_cast<ExerciseSettingView_2>(shared_from_this()));
    sheet->show();
}

ui::Label* ExerciseSettingView_2::labelOfSheet(int tag) const
{
    switch (tag) {
    case kPassScoreSheetTag: return chengji_.get();
    case kDefaultActivitySheetTag: return moren_.get();
    case kStrictnessSheetTag: return strict_.get();
    default: return nullptr;
    }
}

void ExerciseSettingView_2::actionSheetClickedButton(ui::ActionSheet& sheet, int index)
{
    // Cancelling keeps the text the label had, and a tag that belongs to no label is ignored.
    if (index == sheet.cancelButtonIndex()) return;
    if (ui::Label* label = labelOfSheet(sheet.tag())) label->setText(sheet.buttonTitle(index));
}

// Since hide runs before the last call, the delegate hears settingViewWillDismiss first and
// didFinishSetting second; the settings are already written at both.
void ExerciseSettingView_2::saveAction()
{
    const auto stored = setting();
    stored->shouldDisplayTranslation = translateSwitch_->isOn();
    stored->passScore = ReplyValue::integerOfText(chengji_->text());
    // A text other than the follow-read title is stored as 1, so a stored 3, shown as "听写",
    // becomes 1.
    stored->defReadOrLis = moren_->text() == kFollowRead ? 0 : 1;
    stored->strictDegree = strictnessOf(strict_->text());
    DataSource::sharedDataSource()->saveAppInfos();
    hide();
    if (auto delegate = this->delegate()) delegate->didFinishSetting();
}
