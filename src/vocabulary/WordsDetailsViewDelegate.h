#pragma once

#include "platform/ui/IndexPath.h"

namespace ui {
class Button;
}
class WordsDetailsView;

// Hears the two buttons of a notebook word's details panel.
class WordsDetailsViewDelegate {
public:
    virtual ~WordsDetailsViewDelegate() = default;
    virtual void wordsDetailsDidClickReviewButton(WordsDetailsView&, ui::Button&, ui::IndexPath) {}
    virtual void wordsDetailsDidClickDeleteButton(WordsDetailsView&, ui::Button&, ui::IndexPath) {}
};
