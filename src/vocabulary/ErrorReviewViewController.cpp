#include "vocabulary/ErrorReviewViewController.h"

#include "core/PlainScreen.h"

ErrorReviewViewController::ErrorReviewViewController() : ErrorReviewViewController(0, {}) {}

ErrorReviewViewController::ErrorReviewViewController(int errorType, std::string errorIds)
    : errorType_(errorType), errorIds_(std::move(errorIds))
{
    PlainScreen::setUp(*this, "错词回顾");
}
