#pragma once

#include "core/request/DataParser.h"

#include <memory>
#include <string>

class Book;
class MoreApplicationInfo;
namespace fnd {
class OperationQueue;
}

// A parser kind without reply bytes: reads a cover (type 4) or a recommended application's
// picture (type 31) that is already on disk through the shared image cache, on the parser
// queue, and reports the picture (null when it does not decode) as its result.
class LocalImageAsynLoader : public DataParser {
public:
    LocalImageAsynLoader(const std::shared_ptr<Book>& book, std::weak_ptr<DataParserDelegate> delegate);
    LocalImageAsynLoader(const std::shared_ptr<MoreApplicationInfo>& info, std::weak_ptr<DataParserDelegate> delegate);

    const std::string& imageFilePath() const { return imageFilePath_; }
    // Queues the reading on `queue` when the picture's file exists; false (nothing queued) otherwise.
    bool startIfOnDisk(fnd::OperationQueue& queue);

protected:
    void parse() override;

private:
    std::string imageFilePath_;
};
