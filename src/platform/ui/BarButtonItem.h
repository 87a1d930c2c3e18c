#pragma once

#include "platform/ui/Image.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// A button of the navigation bar: a title or a picture, an enabled state and the action a tap runs.
// Changes show on the bar at its next layout.
class BarButtonItem {
public:
    using Action = std::function<void(BarButtonItem& sender)>;

    static std::shared_ptr<BarButtonItem> withTitle(std::string title, Action action);
    static std::shared_ptr<BarButtonItem> withImage(Image image, Action action);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::optional<Image>& image() const { return image_; }
    void setImage(std::optional<Image> image);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void setAction(Action action) { action_ = std::move(action); }
    // Runs the action when enabled, as a tap on the bar does.
    void trigger();
    // Called after each change; the bar showing the item sets it.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void changed() const;

    std::string title_;
    std::optional<Image> image_;
    bool enabled_ = true;
    Action action_;
    std::function<void()> changed_;
};

} // namespace ui
