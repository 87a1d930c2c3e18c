#pragma once

#include "exams/views/RingImageProgressView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

// A row of the paper list: the paper's title and its download ring, whose button raises
// kDownloadEvent with {"ycDownloadPaper": the row's index path}. The button's name, "downloadBtn " and the
// title, tells one row's download from another's however the list is ordered.
class YCPaperListTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCPaperListTableViewCell";
    static constexpr const char* kDownloadEvent = "kRouterEventPaperListCellViewTapEventName";

    YCPaperListTableViewCell();

    ui::IndexPath indexpath;
    ui::Label& paperTitlelabel() { return *title_; }
    RingImageProgressView& downloadProgressView() { return *ring_; }
    ui::Button& downloadBtn() { return *button_; }

    // The paper's title, shown and naming the row's download button.
    void setPaperTitle(const std::string& title);
    // The ring and button of a downloaded or not downloaded paper.
    void setcontent(bool downloaded);
    // The cancel picture of the row being fetched.
    void showFetching();
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<RingImageProgressView> ring_;
    std::shared_ptr<ui::ImageView> underline_;
    std::shared_ptr<ui::Button> button_;
};
