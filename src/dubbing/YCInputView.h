#pragma once

#include "dubbing/YCCommentTextRules.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The reply bar of a work's page: a screen-sized view holding a 40-point strip ("FAFAFA") with a growing field
// that rides on the keyboard, with its frame, duration and curve. A tap outside the strip hides bar and
// keyboard. The field follows the comment field's rules, with emoji always refused and the cut at 200 / first
// visible character plus 201; beginning to edit raises no event.
class YCInputView : public ui::View, public ui::TextViewDelegate, public ui::GestureRecognizerDelegate {
public:
    static constexpr double kStripHeight = 40;

    static std::shared_ptr<YCInputView> create(ui::Rect frame);
    explicit YCInputView(ui::Rect frame);
    ~YCInputView() override;

    void show();
    void hide();

    ui::TextView& textView() { return *textView_; }
    ui::View& containerView() { return *containerView_; }
    bool editable() const { return rules_.editable; }
    void setEditable(bool editable) { rules_.editable = editable; }

    std::function<void(const std::string&)> shouldReturnBlock, didChangeBlock;

    bool textViewShouldBeginEditing(ui::TextView& view) override;
    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& text) override;
    void textViewDidChange(ui::TextView& view) override;
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

private:
    void build();
    void follow(const fnd::Notification& note, bool shown);
    void fitField();

    YCCommentTextRules rules_{YCCommentTextRules::kBar};
    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ui::TextView> textView_;
    std::vector<fnd::ObserverToken> observers_;
};
