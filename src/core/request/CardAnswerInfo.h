#pragma once

#include "core/request/GroupInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The answer key of an answer-card exam: groups of titles, each title with its right choice letters and its
// points. Titles are numbered across all groups in order. Archived under its field names.
class CardAnswerInfo : public fnd::Archivable {
public:
    std::string examBookName;
    std::int64_t examId = 0;
    std::string examName;
    std::vector<GroupInfo> groupInfos;

    // Every title in order, across the groups, with its group.
    struct NumberedTitle {
        const GroupInfo* group;
        const TitleInfo* title;
    };
    std::vector<NumberedTitle> titles() const;

    std::string archiveClassName() const override { return "CardAnswerInfo"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
