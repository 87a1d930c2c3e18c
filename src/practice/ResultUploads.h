#pragma once

#include "core/request/RequestManagerDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Result;
namespace net {
class MultipartPost;
}

namespace practice {

class ResultHub;

// The uploads the hub starts: a result sent again from its row or its report (the postponed timed test
// goes to the exam-score server), and the answers to them, shown on the report in view or in an alert,
// with the hub's progress overlay while they run.
class ResultUploads {
public:
    explicit ResultUploads(ResultHub& hub) : hub_(hub) {}

    // Sends `result` again by the way its kind travels.
    void again(const std::shared_ptr<Result>& result);
    // Uploads the postponed test of `result` (its answer zip in Documents) to the exam-score server.
    void uploadTest(const std::shared_ptr<Result>& result);
    void finished(const std::shared_ptr<Result>& result);
    void failed(const std::shared_ptr<Result>& result, const RequestErrorPtr& error);
    // The recordings of `result` sent so far, on its report when it is the one in view.
    void progress(std::int64_t count, const std::shared_ptr<Result>& result);

private:
    void testEnded(const std::shared_ptr<Result>& result, const std::optional<std::string>& scoreId);
    void showHud(const std::string& text);
    void hideHud(double delay = 0);

    ResultHub& hub_;
    std::shared_ptr<net::MultipartPost> testUpload_;
};

} // namespace practice
