#pragma once

#include "core/vocabulary/ErrorWord.h"
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the wrong-word review: its number, the word, its meaning, the example with the word in red, and
// the button that puts the word into the notebook (its tag is the row).
class ErrorWordCell : public ui::TableViewCell {
public:
    static const ui::Color kHighlight;

    explicit ErrorWordCell(std::string reuseIdentifier);

    // Fills the row with `word` at `path`.
    void refreshCell(ui::IndexPath path, const ErrorWord& word);
    // The row height of `word` on this device.
    static double resizeCellHeightWithModel(const ErrorWord& word);

    ui::Label& order() { return *order_; }
    ui::Label& wordEn() { return *wordEn_; }
    ui::Label& wordCn() { return *wordCn_; }
    ui::Label& sentence() { return *sentence_; }
    ui::Label& marker() { return *marker_; }
    ui::Button& status() { return *status_; }

private:
    static constexpr double kPhoneSentenceX = 55;

    void initView();
    double width() const;
    // The width of the example on a phone, clear of the add button.
    static double phoneSentenceWidth();

    std::shared_ptr<ui::Label> order_, wordEn_, wordCn_, sentence_, marker_;
    std::shared_ptr<ui::Button> status_;
};
