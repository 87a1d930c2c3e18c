#pragma once

#include "platform/ui/ViewController.h"

#include <string>

// The wrong-word review. Not built yet: a title and a back button; it keeps its kind (0: the wrong words of
// the current word list, 1: those of one round, with their ids).
class ErrorReviewViewController : public ui::ViewController {
public:
    ErrorReviewViewController();
    ErrorReviewViewController(int errorType, std::string errorIds);

    int errorType() const { return errorType_; }
    const std::string& errorIds() const { return errorIds_; }

private:
    int errorType_ = 0;
    std::string errorIds_;
};
