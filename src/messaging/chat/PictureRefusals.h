#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The pictures of one pick (or one camera shot) that could not be sent, told together once every picture of
// the pick has been read, so that no refusal hides another: a pick of one picture says why it was not sent; a
// pick of several names the refused ones by the numbers the picker showed on them, one line a reason
// ("第1、3张图片太大，无法发送").
class PictureRefusals {
public:
    static constexpr const char* kTooLarge = "图片太大，无法发送";
    static constexpr const char* kUnreadable = "图片无法读取，未发送";

    enum class Reason { TooLarge, Unreadable };

    explicit PictureRefusals(std::size_t picked) : picked_(picked) {}

    // The picture at `index` of the pick was read: refused for `reason`, or sent (nothing). True when it was
    // the last of the pick to be read.
    bool read(std::size_t index, std::optional<Reason> reason);
    // The lines telling the refused pictures, in the order of the reasons; none when every picture went.
    std::vector<std::string> lines() const;

private:
    std::size_t picked_;
    std::size_t read_ = 0;
    std::vector<std::size_t> tooLarge_;
    std::vector<std::size_t> unreadable_;
};
