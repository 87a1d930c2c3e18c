#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The dialog that asks before a test starts: one line per text, Done raising kDoneEvent with {"index": the row
// of the paper} and Cancel raising kCancelEvent.
class YCConfirmTestView : public ui::View {
public:
    static constexpr const char* kDoneEvent = "kRouterEventConfirmTestViewEventNameDone";
    static constexpr const char* kCancelEvent = "kRouterEventConfirmTestViewEventNameCancel";

    explicit YCConfirmTestView(ui::Rect frame);
    static std::shared_ptr<YCConfirmTestView> make(ui::Rect frame);

    // Replaces the lines when given; the title is not shown.
    void setContentWithDataArray(const std::optional<std::vector<std::string>>& lines, const std::string& paperTitle);
    const std::vector<std::string>& dataArray() const { return dataArray_; }
    std::optional<ui::IndexPath> index;

    ui::Button& doneButton() { return *done_; }
    ui::Button& cancelButton() { return *cancel_; }
    void layoutSubviews() override;

private:
    void build();

    std::vector<std::string> dataArray_;
    std::shared_ptr<ui::View> content_;
    std::shared_ptr<ui::Label> paperListLabel_;
    std::vector<std::shared_ptr<ui::Label>> rows_;
    std::shared_ptr<ui::Button> done_, cancel_;
};
