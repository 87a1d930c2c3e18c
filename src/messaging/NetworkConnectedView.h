#pragma once

#include "messaging/NetworkConnectedDelegate.h"
#include "platform/ui/View.h"

#include <memory>

namespace ui {
class Button;
}

// The offline view of the messaging screens: a grey page with a 280-point panel
// holding the picture "network_unconnetted_image", "无网络", a hint and the button "重新加载", which tells
// the delegate (held weakly).
class NetworkConnectedView : public ui::View {
public:
    static constexpr const char* kName = "networkConnectedView";

    // Covers `frame` (the content it lays over, below the title bar), at most as high as the screen.
    explicit NetworkConnectedView(ui::Rect frame);

    void setDelegate(std::weak_ptr<NetworkConnectedDelegate> delegate) { delegate_ = std::move(delegate); }
    ui::Button& reloadButton() { return *button_; }
    // The button's action: the delegate's reloadButtonClicked, when there is one.
    void buttonClicked();

private:
    std::weak_ptr<NetworkConnectedDelegate> delegate_;
    std::shared_ptr<ui::Button> button_;
};
