#pragma once

#include "core/ScreenHelpers.h"

#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextAlignment.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class AlertViewDelegate;
class ViewController;
}

// What the word-game screens share: device sizes, plain labels and buttons, the "提示" alerts and moves on
// the navigation stack.
class VocabularyViews {
public:
    // `tablet` on a tablet, else `phone`.
    static double size(double tablet, double phone) { return ScreenHelpers::isTablet() ? tablet : phone; }
    // The layout name of `base` for this device (the word game's "-ipad" / "-4" variants).
    static std::string layoutName(const std::string& base, const std::string& tabletSuffix = "-ipad",
                                  const std::string& tallSuffix = "-4");

    static std::shared_ptr<ui::Label> label(ui::Rect frame, std::string name, double fontSize,
                                            ui::Color color = ui::Color::rgb(51, 51, 51),
                                            ui::TextAlignment alignment = ui::TextAlignment::Center);
    static std::shared_ptr<ui::Button> button(ui::Rect frame, std::string name, std::string title,
                                              ui::Color background, double fontSize);

    // A blue title bar as wide as `width` with its title centred; its height on this device is barHeight().
    static std::shared_ptr<ui::View> titleBar(double width, const std::string& title);
    static double barHeight() { return size(64, 44); }
    // A plain button on a title bar.
    static std::shared_ptr<ui::Button> barButton(ui::Rect frame, std::string name, std::string title);

    // An alert titled "提示" with `cancel` and `others`, tagged, answering `delegate` (when given).
    static void alert(const std::string& message, std::optional<std::string> cancel, std::vector<std::string> others = {},
                      int tag = 0, std::weak_ptr<ui::AlertViewDelegate> delegate = {});

    static void push(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen);
    static void pop(ui::ViewController& screen);
};
