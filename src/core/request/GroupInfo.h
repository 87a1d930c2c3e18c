#pragma once

#include "core/request/TitleInfo.h"

#include <string>
#include <vector>

// One group of an answer key: its id, its type and its titles in order. Archived under its field names.
class GroupInfo : public fnd::Archivable {
public:
    std::string groupId;
    std::string groupType;
    std::vector<TitleInfo> titleInfos;

    std::string archiveClassName() const override { return "GroupInfo"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
