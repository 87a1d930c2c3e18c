#pragma once

#include <string>

// Optional listener of a ZipArchive: error texts and the overwrite question.
class ZipArchiveDelegate {
public:
    virtual ~ZipArchiveDelegate() = default;
    virtual void errorMessage(const std::string& /*message*/) {}
    // Whether an existing file at path may be replaced during extraction.
    virtual bool overWriteOperation(const std::string& /*path*/) { return true; }
};
