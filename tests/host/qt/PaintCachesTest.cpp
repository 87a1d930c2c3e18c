/*
 * Checks two painting caches mostly by the identity of what they hand out: the same address means
 * a kept result was used again, another one means new work. The picture cache is bounded by bytes
 * and the text cache by its number of blocks. Both drop what was used least recently, so the order
 * of calls in a test decides what is left.
 */
#include "host/qt/ScaledPictureCache.h"
#include "host/qt/TextBlockCache.h"

#include "QtTestApp.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTextCharFormat>
#include <gtest/gtest.h>

namespace paint_caches_test {

QImage picture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(ScaledPictureCacheTest, APictureIsResampledOncePerSizeAndFollowsItsPixels)
{
    qthost::ScaledPictureCache cache;
    QImage red = picture(40, 20, Qt::red);
    const QImage& half = cache.scaled(red, {20, 10});
    EXPECT_EQ(half.size(), QSize(20, 10));
    EXPECT_EQ(half.pixelColor(10, 5), QColor(Qt::red));
    EXPECT_EQ(&cache.scaled(red, {20, 10}), &half) << "the same copy is shown again";
    EXPECT_EQ(&cache.scaled(red, {40, 20}), &red) << "a picture at its own size is not copied";
    // Only the 20 by 10 copy is held: the repeat found it, and the request at 40 by 20 gave back
    // `red` itself.
    EXPECT_EQ(cache.count(), 1u);

    cache.scaled(red, {80, 40});
    EXPECT_EQ(cache.count(), 2u) << "each size has its own copy";

    // The size already fits here but the alpha is not premultiplied, so a converted copy comes
    // back instead of the picture itself.
    QImage straight = picture(40, 20, Qt::red).convertToFormat(QImage::Format_ARGB32);
    const QImage& ready = cache.scaled(straight, {40, 20});
    EXPECT_EQ(ready.format(), QImage::Format_ARGB32_Premultiplied) << "kept ready to copy, not converted each time";
    EXPECT_EQ(ready.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(cache.scaled(picture(4, 4, Qt::red).convertToFormat(QImage::Format_RGB888), {8, 8}).format(),
              QImage::Format_RGB32);

    // The same object is asked for at the same size as before, so only its changed pixels tell the
    // two requests apart.
    red.fill(Qt::blue); // new pixels: the old copies are never shown for them
    EXPECT_EQ(cache.scaled(red, {20, 10}).pixelColor(10, 5), QColor(Qt::blue));
}

TEST(ScaledPictureCacheTest, TheLeastRecentlyShownCopiesGoOnceTheBudgetIsPassed)
{
    // Two copies take 80,000 of the 100,000 bytes; a third would make 120,000, so one has to go.
    const QSize size(100, 100); // 40,000 bytes a copy
    qthost::ScaledPictureCache cache(100'000);
    const QImage a = picture(10, 10, Qt::red), b = picture(10, 10, Qt::green), c = picture(10, 10, Qt::blue);
    const QImage* firstA = &cache.scaled(a, size);
    cache.scaled(b, size);
    EXPECT_EQ(&cache.scaled(a, size), firstA) << "a is the most recently shown now";
    cache.scaled(c, size); // over the budget: b goes
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_LE(cache.bytes(), 100'000u);
    EXPECT_EQ(&cache.scaled(a, size), firstA);

    // A quarter of the budget is 25,000 bytes: 100 by 62 at 4 bytes a pixel is 24,800 and fits,
    // 100 by 63 is 25,200 and does not.
    EXPECT_TRUE(cache.keeps({100, 62}));
    EXPECT_FALSE(cache.keeps({100, 63})) << "over a quarter of the budget is drawn without a copy";

    qthost::ScaledPictureCache tiny(10);
    EXPECT_EQ(tiny.scaled(a, size).size(), size) << "a copy over the whole budget is still shown";
    EXPECT_EQ(tiny.count(), 1u);
}

class TextBlockCacheTest : public ::testing::Test {
protected:
    TextBlockCacheTest() { hosttest::qtApp(); }

    // Asks for the text as one run over its full length. The colour travels in the run's format
    // and the line limit in the style, so a test can vary either alone.
    std::shared_ptr<const qthost::TextBlock> block(qthost::TextBlockCache& cache, const QString& text, double width,
                                                   QColor colour = Qt::black, int maxLines = 0)
    {
        QTextCharFormat format;
        format.setFont(font);
        format.setForeground(colour);
        qthost::TextBlock::Style style;
        style.maxLines = maxLines;
        return cache.block(text, {{0, static_cast<int>(text.size()), format}}, font, width, style);
    }

    QFont font{"DejaVu Sans", 14};
};

TEST_F(TextBlockCacheTest, TheSameTextIsLaidOutOnceAndAnyChangeLaysItOutAgain)
{
    qthost::TextBlockCache cache;
    const QString text = "Read each sentence aloud after you hear it";
    const auto first = block(cache, text, 120);
    EXPECT_EQ(block(cache, text, 120), first);
    EXPECT_GT(first->lines().size(), 1);

    const auto wider = block(cache, text, 1000);
    EXPECT_NE(wider, first);
    EXPECT_EQ(wider->lines().size(), 1);
    EXPECT_NE(block(cache, text, 120, Qt::red), first) << "another colour is another block";
    EXPECT_NE(block(cache, text, 120, Qt::black, 1), first) << "another style is another block";
    EXPECT_NE(block(cache, text + "!", 120), first);
    // The five are the first block, the wide one, the red one, the one-line one and the longer
    // text; the repeated request added none.
    EXPECT_EQ(cache.count(), 5u);
}

TEST_F(TextBlockCacheTest, TheLeastRecentlyUsedBlocksGoPastTheCapacity)
{
    qthost::TextBlockCache cache(2);
    const auto one = block(cache, "one", 100);
    const auto two = block(cache, "two", 100);
    // This use makes "two" the oldest entry, so "three" pushes it out and not "one".
    EXPECT_EQ(block(cache, "one", 100), one);
    block(cache, "three", 100); // "two" goes
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(block(cache, "one", 100), one);
    // `two` still holds the old block, so its address cannot be reused and a different pointer
    // proves a new layout.
    EXPECT_NE(block(cache, "two", 100), two) << "laid out again after it went";
    EXPECT_EQ(two->lines(), QStringList{"two"}) << "a block handed out stays whole after it leaves the cache";
}

}  // namespace paint_caches_test
