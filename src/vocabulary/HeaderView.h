/*
 * Holds the four title labels of the notebook's header; the setters only change texts, and the
 * labels get their frames in layoutSubviews.
 */
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The notebook's column header: word, review count, last review and review.
class HeaderView : public ui::View {
public:
    explicit HeaderView(ui::Rect frame);

    void setWordTitle(const std::string& title);
    void setReviewCountTitle(const std::string& title);
    void setLastReviewTitle(const std::string& title);
    void setReviewTitle(const std::string& title);

    // The labels are created in the constructor, so these references are valid as long as the view
    // lives.
    ui::Label& wordLabel() { return *word_; }
    ui::Label& reviewCountLabel() { return *reviewCount_; }
    ui::Label& lastReviewLabel() { return *lastReview_; }
    ui::Label& reviewLabel() { return *review_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> word_, reviewCount_, lastReview_, review_;
};
