#pragma once

#include "platform/foundation/Archivable.h"

#include <cstdint>
#include <string>

// One title of an answer key: its id, the right choice letters and the points it gives. Archived under its
// field names.
class TitleInfo : public fnd::Archivable {
public:
    std::string titleId;
    std::string answer;
    std::int64_t score = 0;

    std::string archiveClassName() const override { return "TitleInfo"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
