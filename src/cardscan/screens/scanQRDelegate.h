#pragma once

#include <string>

// Who presented the QR scanner and hears what it read.
class scanQRDelegate {
public:
    virtual ~scanQRDelegate() = default;
    // The text of the first QR code read. Optional: a delegate without it still sees the scanner go.
    virtual void comeFromScanWithInfo(const std::string& /*info*/) {}
};
