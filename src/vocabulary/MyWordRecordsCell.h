#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "vocabulary/WordsRecord.h"

#include <memory>
#include <string>

// A notebook row: the word, its review count, the last review and an arrow (down, or up when the row is
// expanded). Selected rows show no highlight.
class MyWordRecordsCell : public ui::TableViewCell {
public:
    // The row height without a details panel on this device.
    static double baseHeight();

    explicit MyWordRecordsCell(std::string reuseIdentifier);

    void setWord(std::shared_ptr<WordsRecord> word);
    const std::shared_ptr<WordsRecord>& word() const { return word_; }
    void setExpanded(bool expanded);

    ui::Label& wordLabel() { return *word_label_; }
    ui::Label& reviewCountLabel() { return *reviewCount_; }
    ui::Label& timeLabel() { return *time_; }
    ui::ImageView& contentImageView() { return *arrow_; }

private:
    std::shared_ptr<WordsRecord> word_;
    std::shared_ptr<ui::Label> word_label_, reviewCount_, time_;
    std::shared_ptr<ui::ImageView> arrow_;
};
