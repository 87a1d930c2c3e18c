#pragma once

#include "platform/services/ImClientListener.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
}

// The thin bar under the navigation bar of the messaging screens that tells the IM connection's state:
// "连接中…" while the connection is being made (a first try or a try again after a wait), "未连接" while
// it is down with no try due; hidden while connected. It hears the state from the installed IM client as
// the client reports it; `onChange` runs when it shows or hides, so the screen can make room for it.
class ConnectionStateBar : public ui::View, public svc::ImClientListener {
public:
    static constexpr const char* kName = "connectionStateBar";
    // The bar's height (larger on a tablet, with its text).
    static double height();

    // A bar across `width` at `top`, showing the installed client's state and following it from now on.
    // The client holds it weakly, so it stops hearing when it goes.
    static std::shared_ptr<ConnectionStateBar> follow(double top, double width);

    // The words for a connection state; none while connected.
    static std::optional<std::string> textFor(std::uint64_t state);

    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }
    // The height the bar takes while shown, 0 while hidden.
    double visibleHeight() const;
    const ui::Label& label() const { return *label_; }

    void didConnectionStateChanged(std::uint64_t state) override;

private:
    explicit ConnectionStateBar(ui::Rect frame);
    void show(std::uint64_t state);

    std::shared_ptr<ui::Label> label_;
    std::function<void()> onChange_;
};
