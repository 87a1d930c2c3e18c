#pragma once

#include "platform/ui/Geometry.h"

#include <string>

namespace ui {

// The device the kit pretends to run on: idiom, screen size in points, scale and system version.
// Tests pick one with Device::use(); the host window takes its size from it.
class Device {
public:
    enum class Idiom { Phone, Tablet };

    static Device phone320x480() { return {Idiom::Phone, {320, 480}, 2, "7.0"}; }
    static Device phone320x568() { return {Idiom::Phone, {320, 568}, 2, "7.0"}; }
    static Device phone375x667() { return {Idiom::Phone, {375, 667}, 2, "8.0"}; }
    static Device tablet768x1024() { return {Idiom::Tablet, {768, 1024}, 2, "7.0"}; }

    static const Device& current();
    static void use(const Device& device);

    Idiom idiom() const { return idiom_; }
    bool isTablet() const { return idiom_ == Idiom::Tablet; }
    Size screenSize() const { return screen_; }
    Rect screenBounds() const { return {{0, 0}, screen_}; }
    double scale() const { return scale_; }
    const std::string& systemVersion() const { return version_; }
    // The system version's major number, e.g. 7 for "7.1".
    int systemMajorVersion() const;
    // The screen size in pixels as "640×1136"-style text: width × height at the device scale.
    std::string pixelSizeName() const;

    Device withSystemVersion(std::string version) const { return {idiom_, screen_, scale_, std::move(version)}; }

private:
    Device(Idiom idiom, Size screen, double scale, std::string version)
        : idiom_(idiom), screen_(screen), scale_(scale), version_(std::move(version)) {}

    Idiom idiom_;
    Size screen_;
    double scale_;
    std::string version_;
};

} // namespace ui
