#pragma once

#include <optional>
#include <string>

namespace assess {

// The files an assessment writes, derived from the pupil's recording path.
class AssessmentPaths {
public:
    static constexpr size_t kMaxPath = 199;
    static constexpr size_t kMaxReferencePath = 399 - 5;  // room for ".log2"

    // "feedback.wav" in the recording's folder; "feedback.wav" alone (the working folder) when the
    // path has no folder part (no separator after its first character); nothing when the path or
    // the result would exceed kMaxPath.
    static std::optional<std::string> feedbackPath(const std::string& learnerPath);
    // The recording's path with its extension replaced by "_ep.wav" (appended when it has none);
    // nothing beyond kMaxPath.
    static std::optional<std::string> endpointedPath(const std::string& learnerPath);
};

}  // namespace assess
