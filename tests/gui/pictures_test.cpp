#include "platform/pictures.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kavrin {
namespace {

TEST(Pictures, EveryIndexHasA16PixelPicture)
{
    for (int i = 0; i < pictureCount; ++i) {
        SCOPED_TRACE(i);
        const QIcon icon = picture(i);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixmap(QSize(16, 16), 1.0).size(), QSize(16, 16));

        const QPixmap pixmap = picturePixmap(i);
        ASSERT_EQ(pixmap.size(), QSize(16, 16));
        // Not a blank square: something is drawn, and not over the whole of it in one colour.
        const QImage image = pixmap.toImage();
        bool varies = false;
        for (int y = 0; y < 16 && !varies; ++y)
            for (int x = 0; x < 16 && !varies; ++x)
                varies = image.pixel(x, y) != image.pixel(0, 0);
        EXPECT_TRUE(varies);
    }
}

TEST(Pictures, OutOfRangeGivesNothing)
{
    for (int i : {-1, pictureCount, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(picture(i).isNull());
        EXPECT_TRUE(picturePixmap(i).isNull());
    }
}

// Normal, popup and their selected forms must tell apart in the tree on any desktop.
TEST(Pictures, TreePicturesDifferPairwise)
{
    const int tree[] = {pictureTopic, picturePopup, picturePopupSelected, pictureTopicSelected};
    EXPECT_EQ(pictureTopic, 0);
    EXPECT_EQ(picturePopup, 21);
    EXPECT_EQ(picturePopupSelected, 22);
    EXPECT_EQ(pictureTopicSelected, 23);
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            SCOPED_TRACE(testing::Message() << tree[a] << " vs " << tree[b]);
            EXPECT_TRUE(picturePixmap(tree[a]).toImage() != picturePixmap(tree[b]).toImage());
        }
}

TEST(Pictures, BuiltOnce)
{
    EXPECT_EQ(picturePixmap(3).cacheKey(), picturePixmap(3).cacheKey());
    EXPECT_EQ(picture(3).cacheKey(), picture(3).cacheKey());
}

} // namespace
} // namespace kavrin
