#pragma once

#include "core/request/RequestError.h"
#include "core/request/RequestObject.h"

#include <memory>

class DataParser;

// Receiver of a parser's single report, on the main thread.
class DataParserDelegate {
public:
    virtual ~DataParserDelegate() = default;
    virtual void parserDidFail(const std::shared_ptr<DataParser>& parser, const RequestErrorPtr& error) = 0;
    virtual void parserDidFinish(const std::shared_ptr<DataParser>& parser, const RequestObject& result) = 0;
};
