#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"
#include "listening/DictationSettingViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace ui

// The settings popup of the sentence dictation: how many times each sentence is played (stored at the
// pick) and the activity of the home screen's continue button (stored on "确定"). The panel drops in from
// above over a shade laid on the host; a tap on the shade closes it. The host makes it once and shows it
// at every tap of its settings button.
class DictationSettingView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kAnimationDuration = 0.2;
    static constexpr int kCellLabelTag = 10001;
    static constexpr const char* kCellIdentifier = "TimesCellIdentifier";

    // Not retained: the host keeps the popup.
    static std::shared_ptr<DictationSettingView> initWithDelegate(const std::shared_ptr<DictationSettingViewDelegate>& delegate);

    std::shared_ptr<DictationSettingViewDelegate> delegate() const { return delegate_.lock(); }

    void showInView(ui::View& host);
    void didShow();
    void dismiss();
    void didDismiss();
    void chooseTimesAction();
    void chooseModeAction();
    void doneAction();

    ui::View& shadowView() { return *shadowView_; }
    ui::ImageView& bgImageView() { return *bgImageView_; }
    ui::Label& dicTimesLabel() { return *dicTimesLabel_; }
    ui::Label& modeLabel() { return *modeLabel_; }
    ui::Button& chooseTimesButton() { return *chooseTimesButton_; }
    ui::Button& chooseModeButton() { return *chooseModeButton_; }
    ui::Button& doneButton() { return *doneButton_; }
    ui::TableView& timesTableView() { return *timesTableView_; }
    ui::TableView& modeTableView() { return *modeTableView_; }

    // Lists
    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    std::string describe() const override { return "DictationSettingView"; }

private:
    struct Geometry;
    static const Geometry& geometry();

    DictationSettingView();
    void build(const std::shared_ptr<DictationSettingViewDelegate>& delegate);
    std::shared_ptr<ui::Button> addChooser(int row, const std::string& caption, std::shared_ptr<ui::Label>& value,
                                           void (DictationSettingView::*action)());
    std::shared_ptr<ui::TableView> addList(const ui::Button& under, int rows);
    void toggle(ui::TableView& list);
    const std::vector<std::string>& itemsOf(const ui::TableView& table) const;
    void fillActivity();

    std::weak_ptr<DictationSettingViewDelegate> delegate_;
    std::shared_ptr<ui::View> shadowView_;
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::shared_ptr<ui::Button> chooseTimesButton_, chooseModeButton_, doneButton_;
    std::shared_ptr<ui::Label> dicTimesLabel_, modeLabel_;
    std::vector<std::string> times_, defaultMode_;
    std::shared_ptr<ui::TableView> timesTableView_, modeTableView_;
};
