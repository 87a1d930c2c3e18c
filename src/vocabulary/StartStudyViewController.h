#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Switch.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CircularProgress;

// The study start screen: the pupil's progress on the chosen word list (studied words on a ring, days and
// rounds played, error rates beside everybody's, the last three rounds and a level word, request 48 on every
// appearance), the spoken-answers switch kept as the user default "yuyinMode", the wrong-word review, and
// the start of a study round.
class StartStudyViewController : public ui::ViewController, public RequestManagerDelegate {
public:
    enum Tag { kStudiedTag = 212, kTotalTag = 213, kPercentTag = 214, kGridTag = 215 };
    static constexpr const char* kVoiceModeKey = "yuyinMode";
    using Row = std::array<std::string, 4>;

    StartStudyViewController();
    ~StartStudyViewController() override;

    std::int64_t totalNum() const { return totalNum_; }
    std::int64_t studiedNum() const { return studiedNum_; }
    const std::vector<Row>& recordArray() const { return recordArray_; }
    ui::Switch& yuyinSwitch() { return view(), *yuyinSwitch_; }
    // The texts of the grid's rows, header first.
    std::vector<Row> gridRows() const;
    CircularProgress* progressRing() const { return progress_.get(); }

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<StartStudyViewController> self();
    void buildRing(ui::View& root, double top);
    void resetGrid();
    void appendGridRow(const Row& row, bool header);
    void loadData();
    void hideHud();
    void startStudyAction();
    void errorReviewAction();
    void yuyinSwitchClick();

    std::int64_t totalNum_ = 0;
    std::int64_t studiedNum_ = 0;
    std::vector<Row> recordArray_;
    std::shared_ptr<ui::Switch> yuyinSwitch_;
    std::shared_ptr<ui::Label> bookTitle_, roundDays_, wordCount_, lastError_, tenError_, round_, myLevel_;
    std::shared_ptr<ui::View> ringHolder_, grid_;
    std::shared_ptr<CircularProgress> progress_;
    std::shared_ptr<ui::Button> startButton_, reviewButton_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
