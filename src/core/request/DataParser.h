#pragma once

#include "core/request/DataParserDelegate.h"
#include "core/request/RequestObject.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Turns the reply of an enveloped request into its result, once, on the parser queue, and
// reports exactly once to its delegate on the main run loop. The base delivers the parsed
// JSON; kinds for particular request types build model objects (see `parserWithData`).
class DataParser : public std::enable_shared_from_this<DataParser> {
public:
    DataParser(std::string data, int requestType, std::weak_ptr<DataParserDelegate> delegate);
    virtual ~DataParser() = default;
    DataParser(const DataParser&) = delete;
    DataParser& operator=(const DataParser&) = delete;

    // The name of the parser kind for a request type ("DataParser" for types without a kind).
    static std::string classWithType(int requestType);
    // A parser of the kind for the type.
    static std::shared_ptr<DataParser> parserWithData(std::string data, int requestType,
                                                      std::weak_ptr<DataParserDelegate> delegate);

    // The parse step; the queue runs it once.
    void main();

    int requestType() const { return requestType_; }
    const RequestObject& resultObject() const { return resultObject_; }
    // Set before the parser is queued; read-only while it runs.
    RequestObject userData;

protected:
    // The kind's work: read the reply, set the result, end with one report.
    virtual void parse();

    // The reply as text, with every "'" made '"' when `restoreQuotes`.
    std::string replyText(bool restoreQuotes = true) const;
    // `text` with every "@" made an apostrophe, as several replies write them.
    static std::string withApostrophes(std::string text);
    // The JSON value of `text`, or nullopt after reporting the reader's error.
    std::optional<nlohmann::json> readJson(const std::string& text);
    // The reply read as JSON after the quote swap; nullopt after reporting a failure when it is
    // unreadable or not an object (or array, with `wantArray`).
    std::optional<nlohmann::json> readShape(bool wantArray, const std::string& text);

    void setResultObject(RequestObject result) { resultObject_ = std::move(result); }
    // The two reports; from any thread, they run on the main loop.
    void parserFailed(RequestErrorPtr error = nullptr);
    void parserFinish();
    // Runs `work` on the main loop; `work` keeps the parser alive by holding it.
    void onMainLoop(std::function<void()> work);
    // Marks the record sent as user data as uploaded, on the main loop, and reports it as the result.
    void finishWithUploadedRecord();

private:
    const std::string currentData_;
    const int requestType_;
    std::weak_ptr<DataParserDelegate> delegate_;
    RequestObject resultObject_;
};
