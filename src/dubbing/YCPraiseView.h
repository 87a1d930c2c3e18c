#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

// The praise control of the gallery's rows and work page: a button, the count beside it and a "+1" that drops
// in while a counted praise is shown. A tap raises the praise event with the view (and its row, when set).
class YCPraiseView : public ui::View {
public:
    explicit YCPraiseView(ui::Rect frame = {0, 0, 80, 30});

    ui::Button& praiseBtn() { return *praiseBtn_; }
    ui::Label& praiselabel() { return *praiselabel_; }
    ui::Label& addLabel() { return *addLabel_; }
    std::optional<ui::IndexPath> indexPath;

    void praiseAction();
    // The praised picture and `number`, with the "+1" moving from (20, 7) to (20, 22) for a second.
    void showPraiseWithNumber(long long number);

private:
    std::shared_ptr<ui::Button> praiseBtn_;
    std::shared_ptr<ui::Label> praiselabel_, addLabel_;
};
