#pragma once

#include "platform/ui/AlertView.h"

#include <memory>
#include <string>

// An alert with one text field: the title, room for the field (and an optional message below it), the cancel
// button "取消" (index 0) and a done button (index 1). The alert's own text field carries the input.
class TextFieldAlertView {
public:
    static std::shared_ptr<ui::AlertView> make(const std::string& title, const std::string& placeholder,
                                               std::weak_ptr<ui::AlertViewDelegate> delegate,
                                               const std::string& doneButton);
    static std::shared_ptr<ui::AlertView> make(const std::string& title, const std::string& message,
                                               const std::string& placeholder,
                                               std::weak_ptr<ui::AlertViewDelegate> delegate,
                                               const std::string& doneButton);
};
