#include "messaging/SideProfileCard.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/HeadPicture.h"
#include "core/ScreenHelpers.h"
#include "messaging/AccountDefaults.h"
#include "platform/foundation/JsonInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Utf16.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

// The card's values as texts, keyed as the reply and, with "mine" before them, as the cache.
constexpr std::array<std::pair<const char*, const char*>, 12> kCacheKeys{{
    {"mood", "mineMood"}, {"domainName", "mineDomainName"}, {"time", "mineTime"}, {"title", "mineTitle"},
    {"attention", "mineAttention"}, {"medals", "mineMedals"}, {"fans", "mineFans"}, {"awards", "mineAwards"},
    {"flowers", "mineFlowers"}, {"voices", "mineVoices"}, {"sex", "mineSex"}, {"headUrl", "mineHeadUrl"},
}};

std::string textForm(const nlohmann::json& value)
{
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

} // namespace

struct SideProfileCard::Fields {
    std::map<std::string, std::string> values; // by reply key
    std::string value(const char* key, const std::string& fallback = {}) const
    {
        const auto found = values.find(key);
        return found == values.end() || found->second.empty() ? fallback : found->second;
    }
};

double SideProfileCard::scale() { return ui::KitTypeSizes::pick(1, 1.5); }

SideProfileCard::SideProfileCard(double width) : ui::View(ui::Rect{0, 0, width, height()})
{
    const double k = scale(), small = 12 * k;
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{16 * k, 28 * k, 60 * k, 60 * k});
    headImageView_->setImage(ui::Image::named(HeadPicture::kPlaceholder));
    headImageView_->layer().cornerRadius = 30 * k;
    headImageView_->layer().borderWidth = 2;
    headImageView_->layer().borderColor = borderColor(0);
    headImageView_->setClipsToBounds(true);
    addSubview(headImageView_);
    nameLable_ = addLabel({88 * k, 28 * k, width - 96 * k, 22 * k}, 17 * k);
    nameLable_->setFont(ui::Font::boldSystem(17 * k));
    schoolLable_ = addLabel({88 * k, 52 * k, width - 96 * k, 17 * k}, small);
    classLable_ = addLabel({88 * k, 70 * k, width - 96 * k, 17 * k}, small);
    signatureButton_ = std::make_shared<ui::Button>(ui::Rect{16 * k, 98 * k, width - 28 * k, 24 * k});
    signatureButton_->titleLabel().setFont(ui::Font::system(13 * k));
    signatureButton_->titleLabel().setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    signatureButton_->titleLabel().setTextAlignment(ui::TextAlignment::Left);
    signatureButton_->setTitleColor(ui::Color::rgb(255, 213, 79));
    signatureButton_->setName("signatureButton");
    signatureButton_->addTarget([this](ui::Control&) {
        if (signatureAction_) signatureAction_();
    }, ui::TouchUpInside);
    addSubview(signatureButton_);
    const double left = 16 * k, line = 17 * k;
    exericeTimeLable_ = addLabel({left, 126 * k, width - 28 * k, line}, small);
    const double column = (width - 28 * k) / 3;
    attentionFrame_ = {left, 146 * k, column, line};
    attentionLable_ = addLabel(attentionFrame_, small);
    fansLable_ = addLabel({left + column, 146 * k, column, line}, small);
    medalLable_ = addLabel({left + 2 * column, 146 * k, column, line}, small);
    certificateLable_ = addLabel({left, 166 * k, column, line}, small);
    flowerLable_ = addLabel({left + column, 166 * k, column, line}, small);
    voidVoice_ = addLabel({left + 2 * column, 166 * k, column, line}, small);
    setSignatureButtonTitle({});
}

std::shared_ptr<ui::Label> SideProfileCard::addLabel(ui::Rect frame, double fontSize)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::system(fontSize));
    label->setTextColor(ui::Color::whiteColor());
    addSubview(label);
    return label;
}

void SideProfileCard::setSignatureButtonTitle(const std::string& text)
{
    signatureButton_->setTitle(kSignaturePrefix + (text.empty() ? std::string(kPlaceholderSignature) : text));
}

std::string SideProfileCard::signature() const
{
    const std::string title = signatureButton_->title(ui::Normal);
    const std::string prefix = kSignaturePrefix;
    return title.rfind(prefix, 0) == 0 ? title.substr(prefix.size()) : title;
}

std::string SideProfileCard::shortSchoolName(const std::string& name)
{
    return ui::utf16::length(name) >= 9 ? ui::utf16::substring(name, {0, 8}) + "..." : name;
}

ui::Color SideProfileCard::borderColor(long sex)
{
    return sex == 2 ? ui::Color::rgb(240, 165, 175) : ui::Color::rgb(73, 140, 214);
}

void SideProfileCard::showProfile(const nlohmann::json& reply)
{
    Fields fields;
    for (const auto& [key, cacheKey] : kCacheKeys)
        if (reply.is_object() && reply.contains(key)) fields.values[key] = textForm(reply[key]);
    fields.values["domainName"] = shortSchoolName(fields.value("domainName"));
    if (fields.values.count("sex")) fields.values["sex"] = std::to_string(fnd::JsonInput::integer(reply, "sex"));
    AccountDefaults defaults = AccountDefaults::current();
    for (const auto& [key, cacheKey] : kCacheKeys)
        if (fields.values.count(key)) defaults.setValue(cacheKey, fields.values[key]);
    show(fields);
    showHeadPicture(fields.value("headUrl"), true);
}

void SideProfileCard::showCachedProfile()
{
    const AccountDefaults defaults = AccountDefaults::current();
    Fields fields;
    for (const auto& [key, cacheKey] : kCacheKeys) fields.values[key] = defaults.value(cacheKey).toString();
    show(fields);
    showHeadPicture(fields.value("headUrl"), false);
}

void SideProfileCard::show(const Fields& fields)
{
    setSignatureButtonTitle(fields.value("mood"));
    nameLable_->setText(DataSource::sharedDataSource()->appInfo()->userName);
    schoolLable_->setText(fields.value("domainName"));
    classLable_->setText(fields.value("title"));
    const std::pair<ui::Label*, std::pair<const char*, const char*>> counts[] = {
        {exericeTimeLable_.get(), {"练习时间:%@", "time"}}, {attentionLable_.get(), {"关注:%@", "attention"}},
        {medalLable_.get(), {"勋章:%@", "medals"}},       {fansLable_.get(), {"粉丝:%@", "fans"}},
        {certificateLable_.get(), {"奖状:%@", "awards"}}, {flowerLable_.get(), {"鲜花:%@", "flowers"}},
        {voidVoice_.get(), {"声音:%@", "voices"}},
    };
    for (const auto& [label, format] : counts) label->setText(ScreenHelpers::filled(format.first, {fields.value(format.second, "0")}));
    setupAttentionLable();
    const std::string sex = fields.value("sex");
    headImageView_->layer().borderColor = borderColor(sex.empty() ? 0 : std::atol(sex.c_str()));
}

void SideProfileCard::showHeadPicture(const std::string& url, bool ageCache)
{
    if (url.empty()) {
        headImageView_->setImage(ui::Image::named(HeadPicture::kPlaceholder));
        return;
    }
    HeadPicture::show(*headImageView_, url, ageCache ? std::optional(HeadPicture::kPageAge) : std::nullopt);
}

void SideProfileCard::setupAttentionLable()
{
    const double textWidth =
        std::min(100.0 * scale(), ui::TextMetrics().lineSize(attentionLable_->text(), ui::Font::system(15 * scale())).width);
    labelAlignmentConstraint_ = attentionFrame_.size.width > textWidth ? attentionFrame_.size.width - textWidth : 0;
    attentionLable_->setFrame({attentionFrame_.origin.x, attentionFrame_.origin.y, attentionFrame_.size.width - labelAlignmentConstraint_,
                               attentionFrame_.size.height});
}
