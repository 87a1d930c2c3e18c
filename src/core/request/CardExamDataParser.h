#pragma once

#include "core/request/CardAnswerInfo.h"
#include "core/request/DataParser.h"

#include <optional>
#include <string>

// Type 29: the answer key of an answer-card exam. The reply is plain JSON (no quote swap) with
// "status" 0 and the key as XML text under "exam"; the result is a CardAnswerInfo.
class CardExamDataParser : public DataParser {
public:
    using DataParser::DataParser;

    // The key of the XML text; nullopt when it is not well-formed or holds no exam.
    static std::optional<CardAnswerInfo> answerKeyFromXml(std::string xml);

protected:
    void parse() override;
};
