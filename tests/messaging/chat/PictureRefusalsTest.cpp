// The refused pictures of one pick, told together: a lone picture by its reason, several by their pick numbers.

#include "messaging/chat/PictureRefusals.h"

#include <gtest/gtest.h>

namespace chattest {
namespace picture_refusals_test {

using Reason = PictureRefusals::Reason;

// Feeds the outcomes of one pick to PictureRefusals in finishing order, then compares the lines it
// composes. read() returns true just for the final picture, and lines() is asked after that.
TEST(PictureRefusalsTest, EveryRefusedPictureOfAPickIsNamedOnceTheLastIsRead)
{
    // The index is the zero-based place in the pick, and no reason means the picture was sent.
    struct Read {
        std::size_t index;
        std::optional<Reason> reason;
    };
    struct Case {
        const char* name;
        std::size_t picked;
        std::vector<Read> reads;  // in the order the pictures finish
        std::vector<std::string> lines;
    };
    // Lines count from 1, so indexes 4 and 0 become "第1、5张", sorted despite arriving reversed. Too
    // large comes before unreadable, whichever finished first. The number is dropped when one
    // picture was picked, not when one was refused.
    const Case cases[] = {
        {"one too large", 1, {{0, Reason::TooLarge}}, {"图片太大，无法发送"}},
        {"one unreadable", 1, {{0, Reason::Unreadable}}, {"图片无法读取，未发送"}},
        {"one sent", 1, {{0, std::nullopt}}, {}},
        {"one of each among four", 4,
         {{0, std::nullopt}, {3, Reason::Unreadable}, {1, std::nullopt}, {2, Reason::TooLarge}},
         {"第3张图片太大，无法发送", "第4张图片无法读取，未发送"}},
        {"two too large, out of order", 5,
         {{4, Reason::TooLarge}, {2, Reason::Unreadable}, {0, Reason::TooLarge}, {1, std::nullopt}, {3, std::nullopt}},
         {"第1、5张图片太大，无法发送", "第3张图片无法读取，未发送"}},
        {"a lone refusal among several", 3, {{0, std::nullopt}, {1, Reason::Unreadable}, {2, std::nullopt}},
         {"第2张图片无法读取，未发送"}},
        {"all sent", 2, {{0, std::nullopt}, {1, std::nullopt}}, {}},
    };
    for (const Case& c : cases) {
        PictureRefusals refusals(c.picked);
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            const bool last = refusals.read(c.reads[i].index, c.reads[i].reason);
            EXPECT_EQ(last, i + 1 == c.reads.size()) << c.name << ", read " << i;
        }
        EXPECT_EQ(refusals.lines(), c.lines) << c.name;
    }
}

} // namespace picture_refusals_test
} // namespace chattest
