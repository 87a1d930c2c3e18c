#pragma once

#include "messaging/chat/ChatToolBarDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/View.h"

#include <memory>

class ChatEmojiPanel;
class ChatMorePanelView;
class ChatRecordView;

// The chat's input bar across the bottom: the switch between typing and hold-to-talk, the text field (the
// return key sends), the emoji and more buttons, and below them the emoji panel or the more panel. It keeps
// its bottom edge where it is when its height changes and tells its delegate the new height.
class ChatToolBar : public ui::View {
public:
    // The bar's own height, without a panel (larger on a tablet).
    static double barHeight();

    explicit ChatToolBar(ui::Rect frame);

    void setDelegate(std::weak_ptr<ChatToolBarDelegate> delegate) { delegate_ = std::move(delegate); }
    void setMoreView(std::shared_ptr<ChatMorePanelView> moreView);
    ChatMorePanelView* moreView() const { return moreView_.get(); }
    ui::TextField& inputTextView() { return *input_; }
    ui::Button& recordButton() { return *record_; }
    ChatRecordView& recordView() { return *recordView_; }

    // Ends editing and closes the panels.
    bool endEditing();
    // Cancels a recording held at this moment.
    void cancelTouchRecord();
    void layoutSubviews() override;

private:
    // The text field's delegate: editing begins, the return key sends.
    class InputDelegate : public ui::TextFieldDelegate {
    public:
        explicit InputDelegate(ChatToolBar& bar) : bar_(bar) {}
        void textFieldDidBeginEditing(ui::TextField&) override { bar_.textEditingBegan(); }
        bool textFieldShouldReturn(ui::TextField&) override { return bar_.returnPressed(); }

    private:
        ChatToolBar& bar_;
    };
    void textEditingBegan();
    bool returnPressed();
    enum class Panel { None, Emoji, More };
    void build();
    std::shared_ptr<ui::Button> addButton(const char* name, const char* picture, void (ChatToolBar::*action)());
    void toggleStyle();
    void toggleFace();
    void toggleMore();
    void showPanel(Panel panel);
    void pickEmoji(const std::string& emoji);
    void recordDown();
    void recordUpInside();
    void recordUpOutside();
    void recordDrag(bool inside);
    std::shared_ptr<ChatToolBarDelegate> delegate() const { return delegate_.lock(); }

    std::weak_ptr<ChatToolBarDelegate> delegate_;
    std::shared_ptr<ui::Button> style_, face_, more_, record_;
    std::shared_ptr<ui::TextField> input_;
    std::shared_ptr<InputDelegate> inputDelegate_ = std::make_shared<InputDelegate>(*this);
    std::shared_ptr<ChatEmojiPanel> emojiPanel_;
    std::shared_ptr<ChatMorePanelView> moreView_;
    std::shared_ptr<ChatRecordView> recordView_;
    Panel panel_ = Panel::None;
    bool recording_ = false;
};
