#pragma once

#include "platform/ui/View.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// The pupil's profile card at the top of the messaging hub: head picture with a border by sex, name,
// school (cut after 8 characters), class, practice time, the counts and the mood signature, which opens the
// signature editor. It is filled from the profile reply, which it also keeps in the signed-in IM user's
// "mine" cache, or from that cache when the profile cannot be fetched ("0" for missing counts).
class SideProfileCard : public ui::View {
public:
    static constexpr const char* kPlaceholderSignature = "请编辑你的吐槽";
    static constexpr const char* kSignaturePrefix = "心情吐槽:";
    static constexpr double kHeight = 190;
    // The side menu's sizes grow by this on the current device (half again on a tablet, in its type).
    static double scale();
    static double height() { return kHeight * scale(); }

    explicit SideProfileCard(double width);

    // "心情吐槽:%@" with the text, or with the placeholder when it is empty.
    void setSignatureButtonTitle(const std::string& text);
    // The signature as the editor gets it: the title after "心情吐槽:".
    std::string signature() const;
    // A profile reply (request 60): shown and cached.
    void showProfile(const nlohmann::json& reply);
    // The cached profile, when the request failed.
    void showCachedProfile();
    // Re-fits the attention label to its text (the system font of 15 in a box 100 by 18).
    void setupAttentionLable();
    // Called when the signature is tapped.
    void setSignatureAction(std::function<void()> action) { signatureAction_ = std::move(action); }

    // The school name as shown: from 9 characters on, the first 8 and "...".
    static std::string shortSchoolName(const std::string& name);
    static ui::Color borderColor(long sex);

    ui::Button& signatureButton() { return *signatureButton_; }
    ui::ImageView& headImageView() { return *headImageView_; }
    ui::Label& nameLable() { return *nameLable_; }
    ui::Label& schoolLable() { return *schoolLable_; }
    ui::Label& classLable() { return *classLable_; }
    ui::Label& exericeTimeLable() { return *exericeTimeLable_; }
    ui::Label& attentionLable() { return *attentionLable_; }
    ui::Label& fansLable() { return *fansLable_; }
    ui::Label& medalLable() { return *medalLable_; }
    ui::Label& certificateLable() { return *certificateLable_; }
    ui::Label& flowerLable() { return *flowerLable_; }
    ui::Label& voidVoice() { return *voidVoice_; }
    double labelAlignmentConstraint() const { return labelAlignmentConstraint_; }

private:
    struct Fields;
    void show(const Fields& fields);
    void showHeadPicture(const std::string& url, bool ageCache);
    std::shared_ptr<ui::Label> addLabel(ui::Rect frame, double fontSize);

    std::shared_ptr<ui::ImageView> headImageView_;
    std::shared_ptr<ui::Label> nameLable_, schoolLable_, classLable_, exericeTimeLable_, attentionLable_, fansLable_,
        medalLable_, certificateLable_, flowerLable_, voidVoice_;
    std::shared_ptr<ui::Button> signatureButton_;
    ui::Rect attentionFrame_;
    double labelAlignmentConstraint_ = 0;
    std::function<void()> signatureAction_;
};
