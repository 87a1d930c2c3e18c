#pragma once

#include "platform/ui/NavigationController.h"

// A navigation container in the messaging title-bar style: a black bar without its hairline, its title white
// ("HelveticaNeue", 20 points). Available to layouts that want that style; no screen makes one today.
class BFNavigationController : public ui::NavigationController {
public:
    explicit BFNavigationController(std::shared_ptr<ui::ViewController> root = nullptr);

protected:
    void viewDidLoad() override;
};
