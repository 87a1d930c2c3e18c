#pragma once

#include "platform/ui/Button.h"

#include <memory>

// A tab button showing its normal picture, and the selected picture while selected; sized to the normal picture.
class EVTabBarItem : public ui::Button {
public:
    // nullptr when the normal picture is missing.
    static std::shared_ptr<EVTabBarItem> itemWithNormalImage(const ui::Image& normal, const ui::Image& selected);
    EVTabBarItem(const ui::Image& normal, const ui::Image& selected);

    std::string describe() const override { return "EVTabBarItem"; }
};
