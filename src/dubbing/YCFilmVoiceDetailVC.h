#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "dubbing/YCBestViewController.h"
#include "dubbing/YCFilmVoiceDetailViews.h"
#include "dubbing/YCPraiseSender.h"
#include "dubbing/YCSharePopup.h"
#include "dubbing/YCVoiceDetailModel.h"
#include "dubbing/YCVoiceModel.h"
#include "dubbing/YCWorkComments.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The work page: loads a work's record (86), its playable address (89) and the dubber's other works (78);
// shows the film, stars, praise, comment count, the dubber and a row of up to six of the dubber's works;
// plays the work full screen, shares it, praises it and opens the dubber's and the same film's lists.
// Another work is shown when a tile or one of those lists ("selectDubbingID") picks it. The comment button opens
// the work's comments below its header (YCWorkComments).
class YCFilmVoiceDetailVC : public ui::ViewController,
                            public RequestManagerDelegate,
                            public YCMPMoviePlayerControllerDelegate,
                            public ui::ScrollViewDelegate,
                            public ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kSelectNotification = "selectDubbingID";

    YCFilmVoiceDetailVC();
    ~YCFilmVoiceDetailVC() override;

    void setId(std::string id) { id_ = std::move(id); }
    const std::string& workId() const { return id_; }
    const std::optional<YCVoiceDetailModel>& dataModel() const { return dataModel_; }
    const std::vector<YCVoiceModel>& sameVoiceArray() const { return sameVoiceArray_; }
    bool requestIsProcessing() const { return requestIsProcessing_; }
    // The picture the timeline share would post: the film picture's address once it has arrived.
    const std::optional<std::string>& shareImage() const { return shareImage_; }
    YCFilmVoiceDetailViews& views() { return view(), *views_; }
    YCSharePopup& sharePopup() { return view(), *sharePopup_; }
    YCWorkComments& comments() { return view(), *comments_; }

    void loadData();
    void playBtn_Pressed();
    void shareBtn_Pressed();
    void saveDubbingBtn_Pressed();
    void moreBtn_Pressed();
    void backBtn_Pressed();
    void commentBtn_Pressed();
    void hideShareView() { sharePopup_->hide(); }

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    void moviePlayerControllerDidFinishPlay(YCBestViewController& player) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override { hideShareView(); }
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    std::shared_ptr<YCFilmVoiceDetailVC> self();
    bool canAct() const;
    void showLoading(const std::string& text = "加载中");
    void hideLoading();
    void showFailure();
    void recordArrived(const nlohmann::json& reply);
    void addressArrived(const nlohmann::json& reply);
    void sameDubberArrived(const nlohmann::json& reply);
    void praiseArrived(const RequestObject& result, const RequestObject& userData);
    void fetchShareImage(const std::string& address);
    void selectWork(const std::string& id);
    void shareToSchool();
    void shareToTimeline();
    void openList(int type);

    std::string id_;
    std::optional<YCVoiceDetailModel> dataModel_;
    std::vector<YCVoiceModel> sameVoiceArray_;
    bool requestIsProcessing_ = false;
    std::string shareReid_, shareText_;
    std::optional<std::string> shareImage_;
    YCPraiseSender praise_;
    std::unique_ptr<YCFilmVoiceDetailViews> views_;
    std::unique_ptr<YCSharePopup> sharePopup_;
    std::unique_ptr<YCWorkComments> comments_;
    std::shared_ptr<ui::ProgressHUD> hud_;
    fnd::ObserverToken observer_{};
};
