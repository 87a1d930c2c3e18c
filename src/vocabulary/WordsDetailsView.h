#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "vocabulary/WordsDetailsViewDelegate.h"
#include "vocabulary/WordsRecord.h"

#include <memory>
#include <string>

// The panel inside an expanded notebook row: where the word comes from, its picture (the word round's file
// when there is one, else its address), its meaning, the example with the word in yellow, and buttons that
// mark the word reviewed or delete it (tagged with the entry's id). The panel sets its own height.
class WordsDetailsView : public ui::View {
public:
    static const ui::Color kHighlight;

    static std::shared_ptr<WordsDetailsView> wordsWithRecord(const WordsRecord& record, ui::IndexPath indexPath);
    WordsDetailsView(const WordsRecord& record, ui::IndexPath indexPath);

    void setDelegate(std::weak_ptr<WordsDetailsViewDelegate> delegate) { delegate_ = std::move(delegate); }
    ui::IndexPath indexPath() const { return indexPath_; }
    ui::Label& sourceLabel() { return *source_; }
    ui::ImageView& imageView() { return *image_; }
    ui::Label& translationLabel() { return *translation_; }
    ui::Label& sentenceLabel() { return *sentence_; }
    ui::Button& reviewButton() { return *review_; }
    ui::Button& deleteButton() { return *delete_; }

    // The example as the panel shows it: "@@@" made "'", blanks and tabs trimmed; "暂无例句" when empty.
    static std::string exampleText(const std::string& sentence);

private:
    void showPicture(const WordsRecord& record);
    std::shared_ptr<ui::Button> actionButton(ui::Rect frame, const char* name, const char* title, int tag, bool review);

    ui::IndexPath indexPath_;
    std::weak_ptr<WordsDetailsViewDelegate> delegate_;
    std::shared_ptr<ui::Label> source_, translation_, marker_, sentence_;
    std::shared_ptr<ui::ImageView> image_;
    std::shared_ptr<ui::Button> review_, delete_;
};
