/*
 * Turns a reply that carries XML text into an answer key. parse() checks the JSON around it, then
 * answerKeyFromXml feeds the XML reader's events to a builder. The builder keeps one open group
 * and one open title, and copies each into its parent when its element ends, so the order of
 * events decides where a value lands.
 */
#include "core/request/CardExamDataParser.h"

#include "core/ReplyValue.h"
#include "core/request/SimpleXmlReader.h"
#include "platform/foundation/Log.h"

#include <algorithm>
#include <memory>

namespace {

// Walks the key's elements: the text of each element is gathered while it is open and goes to the field of
// that element when it ends, trimmed of blanks; text outside a field's element (indentation, stray text after
// an element's end) goes nowhere.
class AnswerKeyBuilder {
public:
    // Starting an element replaces the open record with a fresh one, so a field missing from one
    // title is not inherited from the title before it.
    void start(const std::string& name)
    {
        text_.clear();
        if (name == "exam") {
            key_.emplace();
        } else if (name == "group") {
            group_ = GroupInfo();
        } else if (name == "choose") {
            title_ = TitleInfo();
            inChoose_ = true;
        }
    }

    // A title joins the open group even before the key is looked at, while groups and plain fields
    // need an exam element to have started.
    void end(const std::string& name)
    {
        if (name == "choose") {
            inChoose_ = false;
            group_.titleInfos.push_back(title_);
        } else if (name == "group" && key_) {
            key_->groupInfos.push_back(group_);
        } else if (key_) {
            assign(name, trimmed(text_));
        }
        text_.clear();
    }

    // Appends, so text arriving in several pieces is joined.
    void text(const std::string& text) { text_ += text; }

    std::optional<CardAnswerInfo>& key() { return key_; }

private:
    // Newlines are not among the blanks because answerKeyFromXml removes them before reading. Text
    // of blanks alone becomes empty.
    static std::string trimmed(const std::string& text)
    {
        const char* blanks = " \t\r";
        const auto first = text.find_first_not_of(blanks);
        if (first == std::string::npos) return {};
        return text.substr(first, text.find_last_not_of(blanks) - first + 1);
    }

    void assign(const std::string& name, const std::string& text)
    {
        // "id" is used at two levels: inside a choose element it names the title, otherwise the
        // group.
        if (name == "examBookName") key_->examBookName = text;
        else if (name == "examName") key_->examName = text;
        else if (name == "id") (inChoose_ ? title_.titleId : group_.groupId) = text;
        else if (name == "groupType") group_.groupType = text;
        else if (name == "answer") title_.answer = text;
        else if (name == "score") title_.score = ReplyValue::integerOfText(text);
    }

    std::optional<CardAnswerInfo> key_;
    GroupInfo group_;
    TitleInfo title_;
    std::string text_;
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
    // Still empty when the XML was well-formed but had no exam element.
    return builder.key();
}

void CardExamDataParser::parse()
{
    std::optional<nlohmann::json> reply = readJson(replyText(false));
    if (!reply)
        return;
    // The object check comes first because value() throws on other JSON types. A missing status is
    // refused rather than taken as 0, and the null default makes a missing exam fail the string
    // test.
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
