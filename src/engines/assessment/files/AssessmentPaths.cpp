/*
 * Derives output file names from the learner's recording path by plain string work, without
 * touching the file system.
 */
#include "engines/assessment/files/AssessmentPaths.h"

namespace assess {

std::optional<std::string> AssessmentPaths::feedbackPath(const std::string& learnerPath) {
    if (learnerPath.size() > kMaxPath) return std::nullopt;
    // A learner path without a folder (or whose only separator leads it) means the working folder.
    const size_t slash = learnerPath.find_last_of("/\\");
    const bool inFolder = slash != std::string::npos && slash >= 1;
    std::string path = (inFolder ? learnerPath.substr(0, slash + 1) : std::string()) + "feedback.wav";
    if (path.size() > kMaxPath) return std::nullopt;
    return path;
}

std::optional<std::string> AssessmentPaths::endpointedPath(const std::string& learnerPath) {
    const size_t slash = learnerPath.find_last_of("/\\");
    const size_t dot = learnerPath.find_last_of('.');
    // The dot must belong to the file name and not lead it in a folder: "rec/a.wav" becomes
    // "rec/a_ep.wav", while "a.b/rec" and "rec/.wav" just get the suffix appended.
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    std::string path = (hasExtension ? learnerPath.substr(0, dot) : learnerPath) + "_ep.wav";
    if (path.size() > kMaxPath) return std::nullopt;
    return path;
}

}  // namespace assess
