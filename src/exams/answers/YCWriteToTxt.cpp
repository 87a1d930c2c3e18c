/*
 * Creates, extends and removes the answer text files with POSIX calls. createTxtWithPath has to
 * run before writeAnswerToFileWithString, which refuses a missing file. Both go through writeWith,
 * which opens and closes the file on each call, so no descriptor is held in between.
 */
#include "exams/answers/YCWriteToTxt.h"

#include "platform/foundation/Log.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kLogTag = "YCWriteToTxt";

// Opens without following a link at the file's place, so an answer file never writes elsewhere.
bool writeWith(const std::filesystem::path& path, int flags, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | flags, 0600);
    if (fd < 0) {
        fnd::Log::error(kLogTag, "Open of file for writing failed");
        return false;
    }
    size_t done = 0;
    // A write may take only part of the bytes: if 60 of 100 go out, the next round starts at byte
    // 60. Empty text skips the loop and counts as success.
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) break;
        done += static_cast<size_t>(wrote);
    }
    // close stands first so that it runs even after a short write.
    return ::close(fd) == 0 && done == bytes.size();
}

} // namespace

bool YCWriteToTxt::createTxtWithPath(const std::string& name) const {
    return writeWith(getTxtPathWith(name), O_TRUNC, "");
}

bool YCWriteToTxt::writeAnswerToFileWithString(const std::string& text, const std::string& name) const {
    const auto path = getTxtPathWith(name);
    std::error_code error;
    // writeWith would create a missing file, so existence is tested here. symlink_status looks at
    // a link itself, so a dangling link passes this test and is then refused by O_NOFOLLOW.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        fnd::Log::error(kLogTag, "Open of file for writing failed");
        return false;
    }
    return writeWith(path, O_APPEND, text);
}

void YCWriteToTxt::deleteTxtWithPath(const std::string& name) const {
    std::error_code error;
    std::filesystem::remove(getTxtPathWith(name), error);
}

std::filesystem::path YCWriteToTxt::getTxtPathWith(const std::string& name) const {
    // Joined as text because the names begin with a slash: the path operator would take
    // "/answer.txt" as absolute and drop the Documents part.
    return std::filesystem::path(documents_.string() + name);
}
