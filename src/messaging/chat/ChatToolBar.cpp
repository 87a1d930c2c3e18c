/*
 * Builds the chat's input controls once and then drives them from a little state: which panel is
 * open, whether a recording is held, and whether the hold-to-talk button is hidden, which stands
 * for typing mode. The emoji and more buttons, the start of editing and `endEditing` all lead to
 * `showPanel`, where the bar is resized and the new height reported. Sent text and the stages of a
 * recording go to a weakly held delegate, so a report is dropped once that delegate is gone.
 */
#include "messaging/chat/ChatToolBar.h"

#include "messaging/chat/ChatEmojiPanel.h"
#include "messaging/chat/ChatMorePanelView.h"
#include "messaging/chat/ChatRecordView.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/KitTypeSizes.h"

namespace {
// The square buttons' side and the text field's height, both centred on the bar.
double buttonSide() { return ui::KitTypeSizes::pick(36, 50); }
double fieldHeight() { return ui::KitTypeSizes::pick(32, 44); }
// A button's picture: as drawn on a phone, grown to fill the larger buttons on a tablet.
ui::Image barPicture(const std::string& name)
{
    const double side = ui::KitTypeSizes::pick(0, 36);
    return ui::Image::named(name, {side, side});
}
} // namespace

double ChatToolBar::barHeight() { return ui::KitTypeSizes::pick(46, 64); }

ChatToolBar::ChatToolBar(ui::Rect frame) : ui::View(frame)
{
    setName("chatToolBar");
    setBackgroundColor(ui::Color::hex("#f7f7f7"));
    build();
}

std::shared_ptr<ui::Button> ChatToolBar::addButton(const char* name, const char* picture, void (ChatToolBar::*action)())
{
    auto button = std::make_shared<ui::Button>();
    button->setName(name);
    button->setImage(barPicture(picture));
    // The handler holds a bare pointer to the bar, so the button must not fire after the bar is
    // destroyed.
    button->addTarget([this, action](ui::Control&) { (this->*action)(); }, ui::TouchUpInside);
    addSubview(button);
    return button;
}

void ChatToolBar::build()
{
    style_ = addButton("styleChangeButton", "chatBar_record.png", &ChatToolBar::toggleStyle);
    face_ = addButton("faceButton", "chatBar_face.png", &ChatToolBar::toggleFace);
    more_ = addButton("moreButton", "chatBar_more.png", &ChatToolBar::toggleMore);
    input_ = std::make_shared<ui::TextField>();
    input_->setName("inputTextView");
    input_->borderStyle = ui::TextBorderStyle::RoundedRect;
    input_->returnKeyType = ui::ReturnKeyType::Send;
    input_->font = ui::Font::system(ui::KitTypeSizes::pick(16, 22));
    input_->setBackgroundColor(ui::Color::whiteColor());
    // The member's default initializer has already made `inputDelegate_` when the constructor body
    // gets here.
    input_->setDelegate(inputDelegate_);
    addSubview(input_);
    record_ = std::make_shared<ui::Button>();
    record_->setName("recordButton");
    record_->setTitle("按住说话");
    record_->setTitle("松开 结束", ui::Highlighted);
    record_->setTitleColor(ui::Color::rgb(66, 66, 66));
    record_->titleLabel().setFont(ui::Font::system(ui::KitTypeSizes::pick(18, 22)));
    record_->setBackgroundColor(ui::Color::whiteColor());
    record_->layer().cornerRadius = 5;
    record_->layer().borderWidth = 1;
    record_->layer().borderColor = ui::Color::white(0.75);
    // The bar starts in typing mode; `toggleStyle` and `showPanel` read this hidden flag as the
    // mode.
    record_->setHidden(true);
    record_->addTarget([this](ui::Control&) { recordDown(); }, ui::TouchDown);
    record_->addTarget([this](ui::Control&) { recordUpInside(); }, ui::TouchUpInside);
    // A touch taken away by the system counts as a release outside, so it cancels the recording
    // instead of sending it.
    record_->addTarget([this](ui::Control&) { recordUpOutside(); }, ui::TouchUpOutside | ui::TouchCancel);
    record_->addTarget([this](ui::Control&) { recordDrag(false); }, ui::TouchDragExit);
    record_->addTarget([this](ui::Control&) { recordDrag(true); }, ui::TouchDragEnter);
    addSubview(record_);
    emojiPanel_ = std::make_shared<ChatEmojiPanel>(ui::Rect{0, barHeight(), bounds().size.width, ChatEmojiPanel::height()});
    emojiPanel_->onPick = [this](const std::string& emoji) { pickEmoji(emoji); };
    emojiPanel_->setHidden(true);
    addSubview(emojiPanel_);
    // The overlay is not added to the bar; `recordDown` hands it to the delegate, and ending a
    // recording takes it off whatever view holds it.
    recordView_ = std::make_shared<ChatRecordView>();
    // Must come last, as it sets the frames of controls made above.
    layoutSubviews();
}

void ChatToolBar::setMoreView(std::shared_ptr<ChatMorePanelView> moreView)
{
    // The new view must not be null, since it is used as soon as it is stored. It takes its
    // visibility from the open panel, and `showPanel` sets its vertical place.
    if (moreView_) moreView_->removeFromSuperview();
    moreView_ = std::move(moreView);
    moreView_->setHidden(panel_ != Panel::More);
    addSubview(moreView_);
}

void ChatToolBar::layoutSubviews()
{
    const double width = bounds().size.width;
    const double side = buttonSide(), top = (barHeight() - side) / 2, field = fieldHeight();
    style_->setFrame({4, top, side, side});
    // The 20 points are five gaps of 4. On a phone 320 wide with buttons of 36, the field runs
    // from 44 to 236, the emoji button starts at 240 and the more button at 280, ending 4 short of
    // the edge.
    input_->setFrame({side + 8, (barHeight() - field) / 2, width - 3 * side - 20, field});
    record_->setFrame(input_->frame());
    face_->setFrame({width - 2 * side - 8, top, side, side});
    more_->setFrame({width - side - 4, top, side, side});
    emojiPanel_->setFrame({0, barHeight(), width, ChatEmojiPanel::height()});
}

void ChatToolBar::toggleStyle()
{
    // `talk` is the mode being switched to: a hidden record button means the bar was in typing
    // mode until now.
    const bool talk = record_->isHidden();
    record_->setHidden(!talk);
    input_->setHidden(talk);
    style_->setImage(barPicture(talk ? "chatBar_keyboard.png" : "chatBar_record.png"));
    if (talk) endEditing();
}

void ChatToolBar::toggleFace() { showPanel(panel_ == Panel::Emoji ? Panel::None : Panel::Emoji); }
void ChatToolBar::toggleMore() { showPanel(panel_ == Panel::More ? Panel::None : Panel::More); }

// Opens one panel and closes the other, then grows or shrinks the bar to fit. `Panel::None` leaves
// just the bar's own row.
void ChatToolBar::showPanel(Panel panel)
{
    panel_ = panel;
    emojiPanel_->setHidden(panel != Panel::Emoji);
    if (moreView_) {
        moreView_->setHidden(panel != Panel::More);
        ui::Rect more = moreView_->frame();
        more.origin.y = barHeight();
        moreView_->setFrame(more);
    }
    // Emoji go into the text field, so hold-to-talk gives way to typing. This cannot loop: leaving
    // talk mode does not call `endEditing`, which would come back here.
    if (panel == Panel::Emoji && !record_->isHidden()) toggleStyle();
    double height = barHeight();
    if (panel == Panel::Emoji) height += ChatEmojiPanel::height();
    if (panel == Panel::More && moreView_) height += moreView_->frame().size.height;
    const ui::Rect old = frame();
    // An unchanged height is not reported, so repeated closing costs the delegate nothing.
    if (old.size.height == height) return;
    // The top moves by the change in height. A bar at y 500 and 46 high that grows to 246 moves to
    // y 300, and its bottom stays at 546.
    setFrame({old.origin.x, old.origin.y + old.size.height - height, old.size.width, height});
    if (auto d = delegate()) d->didChangeFrameToHeight(height);
}

void ChatToolBar::pickEmoji(const std::string& emoji)
{
    // An empty pick means delete. The text is decoded first so that a whole code point goes, not
    // one byte of it; an empty field stays empty.
    if (emoji.empty()) {
        std::u32string characters = ui::utf8::decode(input_->text());
        if (!characters.empty()) characters.pop_back();
        input_->setText(ui::utf8::encode(characters));
    } else {
        input_->setText(input_->text() + emoji);
    }
}

bool ChatToolBar::endEditing()
{
    // A field that is not being edited counts as ended. The panels close even if the field refuses
    // to give up the focus.
    const bool ended = !input_->isEditing() || input_->resignFirstResponder();
    showPanel(Panel::None);
    return ended;
}

void ChatToolBar::cancelTouchRecord()
{
    // The flag is cleared before the delegate is told, so a held recording ends once, either
    // cancelled or finished, even if the delegate calls back in here.
    if (!recording_) return;
    recording_ = false;
    recordView_->removeFromSuperview();
    if (auto d = delegate()) d->didCancelRecordingVoiceAction();
}

void ChatToolBar::textEditingBegan()
{
    // The keyboard replaces an open panel, and the delegate hears of the new height before it
    // hears that editing begins.
    showPanel(Panel::None);
    if (auto d = delegate()) d->inputTextViewWillBeginEditing();
}

bool ChatToolBar::returnPressed()
{
    const std::string text = input_->text();
    // Empty text is passed on as well, so the delegate has to expect it.
    if (auto d = delegate()) d->didSendText(text);
    input_->setText("");
    return false;
}

void ChatToolBar::recordDown()
{
    recording_ = true;
    // Clears the cancel hint that an earlier drag off the button may have left on the overlay.
    recordView_->setWillCancel(false);
    if (auto d = delegate()) d->didStartRecordingVoiceAction(*recordView_);
}

void ChatToolBar::recordUpInside()
{
    // After `cancelTouchRecord` the finger may still be down; its release then finishes nothing.
    if (!recording_) return;
    recording_ = false;
    recordView_->removeFromSuperview();
    if (auto d = delegate()) d->didFinishRecordingVoiceAction();
}

void ChatToolBar::recordUpOutside() { cancelTouchRecord(); }

// Dragging changes just the hint. Where the finger lifts decides between finishing and cancelling.
void ChatToolBar::recordDrag(bool inside) { recordView_->setWillCancel(!inside); }
