/*
 * Reads a reply's text as JSON and posts the outcome to the main loop, where the weakly held
 * delegate hears it. main() runs the kind's parse(), which reads the reply, stores a result and
 * ends in parserFinish() or parserFailed(). readJson() and readShape() report their own failure
 * before returning nullopt, so a caller then just returns; reporting again would reach the
 * delegate twice.
 */
#include "core/request/DataParser.h"

#include "core/Result.h"
#include "core/request/ParserKinds.h"
#include "core/request/RequestType.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

DataParser::DataParser(std::string data, int requestType, std::weak_ptr<DataParserDelegate> delegate)
    : currentData_(std::move(data)), requestType_(requestType), delegate_(std::move(delegate))
{
}

std::string DataParser::classWithType(int requestType)
{
    return ParserKinds::nameForType(requestType);
}

std::shared_ptr<DataParser> DataParser::parserWithData(std::string data, int requestType,
                                                       std::weak_ptr<DataParserDelegate> delegate)
{
    fnd::Log::debug("DataParser", "*******************  " + classWithType(requestType));
    return ParserKinds::make(std::move(data), requestType, std::move(delegate));
}

void DataParser::main()
{
    parse();
}

void DataParser::parse()
{
    std::optional<nlohmann::json> value = readJson(replyText());
    if (!value)
        return;
    // For this type an empty "{}" or "[]" is a failure; for other types this base parse delivers
    // it as the result.
    if (requestType_ == kRequestTypeGetFinishGameResult && (value->is_object() || value->is_array()) && value->empty()) {
        parserFailed();
        return;
    }
    setResultObject(std::move(*value));
    parserFinish();
}

std::string DataParser::replyText(bool restoreQuotes) const
{
    // The swap works on a copy, as currentData_ is const: {'a':1} becomes {"a":1}.
    std::string text = currentData_;
    if (restoreQuotes)
        std::replace(text.begin(), text.end(), '\'', '"');
    return text;
}

std::optional<nlohmann::json> DataParser::readJson(const std::string& text)
{
    try {
        nlohmann::json value = nlohmann::json::parse(text);
        // A bare value such as 5 is valid JSON but still ends in a failure.
        if (value.is_object() || value.is_array())
            return value;
        parserFailed(std::make_shared<RequestError>(
            RequestError{RequestError::Kind::Json, 0, "the reply is neither an object nor an array"}));
    } catch (const nlohmann::json::exception& error) {
        parserFailed(std::make_shared<RequestError>(RequestError{RequestError::Kind::Json, 0, error.what()}));
    }
    return std::nullopt;
}

std::optional<nlohmann::json> DataParser::readShape(bool wantArray, const std::string& text)
{
    std::optional<nlohmann::json> value = readJson(text);
    if (!value)
        return std::nullopt;
    if (wantArray ? value->is_array() : value->is_object())
        return value;
    // Readable JSON of the other shape fails without an error object.
    parserFailed();
    return std::nullopt;
}

void DataParser::parserFailed(RequestErrorPtr error)
{
    // Holding self keeps the parser alive until the loop runs the work; shared_from_this() needs a
    // parser owned by a shared_ptr.
    std::shared_ptr<DataParser> self = shared_from_this();
    onMainLoop([self, error] {
        if (auto delegate = self->delegate_.lock())
            delegate->parserDidFail(self, error);
    });
}

// resultObject_ is read when the work runs, not when it is posted, so the result must be set
// before this call and left alone after it.
void DataParser::parserFinish()
{
    std::shared_ptr<DataParser> self = shared_from_this();
    onMainLoop([self] {
        if (auto delegate = self->delegate_.lock())
            delegate->parserDidFinish(self, self->resultObject_);
    });
}

void DataParser::onMainLoop(std::function<void()> work)
{
    fnd::RunLoop::main()->post(std::move(work));
}

std::string DataParser::withApostrophes(std::string text)
{
    std::replace(text.begin(), text.end(), '@', '\'');
    return text;
}

void DataParser::finishWithUploadedRecord()
{
    std::shared_ptr<Result> record = userData.object<Result>();
    // The record is changed on the main loop, not on the parser queue. A null record skips the
    // flag and still ends in a finish.
    onMainLoop([self = shared_from_this(), record] {
        if (record)
            record->isResultUpload = true;
        self->setResultObject(record);
        self->parserFinish();
    });
}
