#pragma once

#include "dubbing/YCVoiceDetailModel.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/ui/UserInfo.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

// The works of a dubber (type 1, request 78) or of a film (type 0, request 79), fetched in slices of six
// from the offset "limtNum": the first slice replaces the list, later ones are appended, and a later slice
// of at most five works is the last. Written once for the phone and tablet lists.
class YCWorksSlices {
public:
    static constexpr int kSlice = 6;

    // What a reply did to the list.
    struct Outcome {
        bool failed = false;  // "result" 0: the empty view's failure state
        bool empty = false;   // a first slice without works: the hint and the empty state
        bool hasData = false; // "data" was there (the list is to be reloaded)
    };

    int worksType = 1;
    YCVoiceDetailModel voiceModel;

    const std::vector<YCVoiceModel>& dataArray() const { return dataArray_; }
    std::vector<YCVoiceModel>& records() { return dataArray_; }
    int pageNumber() const { return pageNumber_; }
    bool thereIsMore() const { return thereIsMore_; }
    bool requestIsProcessing() const { return requestIsProcessing_; }

    // "%@的配音作品" with the dubber, or the film's name in straight quotes before "的配音作品".
    std::string title() const;
    // The request type of this list, and the hint of an empty first slice.
    int requestType() const;
    const char* emptyHint() const;

    // Sends the current slice unless one is under way; false when nothing was sent.
    bool sendRequest();
    void refresh();
    // Steps to the next slice when there may be more; false when there is none.
    bool loadMore();
    // Any reply or failure the screen hears ends the request under way.
    void requestEnded() { requestIsProcessing_ = false; }
    Outcome accept(const nlohmann::json& reply);
    // No more slices (the tablet's dubber list ends once it holds at most five works).
    void stop() { thereIsMore_ = false; }
    // The record of an event's "indexPath" row, or nothing.
    const YCVoiceModel* recordAt(const ui::UserInfo& userInfo) const;
    // Tells the work page beneath which work was picked ("selectDubbingID" with its id).
    static void postSelection(const YCVoiceModel& record);

private:
    std::vector<YCVoiceModel> dataArray_;
    int pageNumber_ = 0;
    bool thereIsMore_ = true;
    bool requestIsProcessing_ = false;
};
