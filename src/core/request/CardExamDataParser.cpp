#include "core/request/CardExamDataParser.h"

#include "core/ReplyValue.h"
#include "core/request/SimpleXmlReader.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <memory>

namespace {

// Walks the key's elements: text goes to the field of the element most recently started.
class AnswerKeyBuilder {
public:
    void start(const std::string& name)
    {
        currentTag_ = name;
        if (name == "exam") {
            key_.emplace();
        } else if (name == "group") {
            group_ = GroupInfo();
        } else if (name == "choose") {
            title_ = TitleInfo();
            inChoose_ = true;
        }
    }

    void end(const std::string& name)
    {
        if (name == "choose") {
            inChoose_ = false;
            group_.titleInfos.push_back(title_);
        } else if (name == "group" && key_) {
            key_->groupInfos.push_back(group_);
        }
    }

    void text(const std::string& text)
    {
        // Blank runs between elements carry no value.
        if (!key_ || text.find_first_not_of(" \t\r") == std::string::npos)
            return;
        if (currentTag_ == "examBookName") key_->examBookName = text;
        else if (currentTag_ == "examName") key_->examName = text;
        else if (currentTag_ == "id") (inChoose_ ? title_.titleId : group_.groupId) = text;
        else if (currentTag_ == "groupType") group_.groupType = text;
        else if (currentTag_ == "answer") title_.answer = text;
        else if (currentTag_ == "score") title_.score = ReplyValue::integerOfText(text);
    }

    std::optional<CardAnswerInfo>& key() { return key_; }

private:
    std::optional<CardAnswerInfo> key_;
    GroupInfo group_;
    TitleInfo title_;
    std::string currentTag_;
    bool inChoose_ = false;
};

}  // namespace

std::optional<CardAnswerInfo> CardExamDataParser::answerKeyFromXml(std::string xml)
{
    xml.erase(std::remove(xml.begin(), xml.end(), '\n'), xml.end());
    AnswerKeyBuilder builder;
    SimpleXmlReader::Handler handler;
    handler.start = [&](const std::string& name) { builder.start(name); };
    handler.end = [&](const std::string& name) { builder.end(name); };
    handler.text = [&](const std::string& text) { builder.text(text); };
    if (!SimpleXmlReader::read(xml, handler)) {
        fnd::Log::warning("CardExamDataParser", "the answer key is not well-formed XML");
        return std::nullopt;
    }
    return builder.key();
}

void CardExamDataParser::parse()
{
    std::optional<nlohmann::json> reply = readJson(replyText(false));
    if (!reply)
        return;
    const bool accepted = reply->is_object() && reply->contains("status") && ReplyValue::integer(*reply, "status") == 0 &&
                          reply->value("exam", nlohmann::json()).is_string();
    if (!accepted) {
        parserFailed();
        return;
    }
    std::optional<CardAnswerInfo> key = answerKeyFromXml(reply->at("exam").get<std::string>());
    if (!key) {
        parserFailed();
        return;
    }
    setResultObject(std::make_shared<CardAnswerInfo>(std::move(*key)));
    parserFinish();
}
