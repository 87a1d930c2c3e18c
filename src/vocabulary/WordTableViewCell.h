#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "vocabulary/WordsRecord.h"

#include <memory>

// A row of the bulk editor: a tick, the word, its review count and (in the detail label) the last review.
class WordTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "wordCell";

    // A reused row of `table`, or a new one.
    static std::shared_ptr<WordTableViewCell> cellWithTableView(ui::TableView& table);
    WordTableViewCell();

    void setWord(std::shared_ptr<WordsRecord> word);
    const std::shared_ptr<WordsRecord>& word() const { return word_; }
    // Shows the ticked or unticked picture; changes nothing else.
    void setChecked(bool checked);

    ui::ImageView& checkImageView() { return *check_; }
    ui::Label& wordLabel() { return *wordLabel_; }
    ui::Label& reviewLabel() { return *reviewLabel_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<WordsRecord> word_;
    std::shared_ptr<ui::ImageView> check_;
    std::shared_ptr<ui::Label> wordLabel_, reviewLabel_;
};
