#pragma once

#include "platform/foundation/Archivable.h"
#include "platform/foundation/Date.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// The small record of a finished test kept beside its paper as Documents/<examId>.arch (archive keys are
// the field names).
class YCResult : public fnd::Archivable {
public:
    static constexpr const char* kUploaded = "已上传";
    static constexpr const char* kNotUploaded = "未上传";

    std::string testName;   // the book's name
    std::string paperName;
    std::optional<fnd::Date> beginDate;
    std::string score;
    std::string uploadType;  // kUploaded, kNotUploaded or ""
    std::string zipAddress;  // the result zip's path

    static std::filesystem::path archivePath(const std::filesystem::path& documents, const std::string& examId);
    // Replaces Documents/<examId>.arch atomically; false (logged) when it could not be written.
    bool archiveTo(const std::filesystem::path& documents, const std::string& examId) const;
    // The record archived for the paper, or none.
    static std::shared_ptr<YCResult> read(const std::filesystem::path& documents, const std::string& examId);

    std::string archiveClassName() const override { return "YCResult"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
