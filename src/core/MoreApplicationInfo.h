#pragma once

#include "platform/foundation/Archivable.h"

#include <string>

// A recommended application: its picture's file name under the application-image cache folder
// and the picture's key in the image cache.
class MoreApplicationInfo : public fnd::Archivable {
public:
    std::string imagePath;
    std::string appImageKey;

    std::string archiveClassName() const override { return "MoreApplicationInfo"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
