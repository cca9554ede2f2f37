#include "app/image/VykImgFrame.h"

#include "app/image/BitmapResource.h"
#include "app/image/ImgFrameRows.h"
#include "app/image/VykImgWnd.h"
#include "app/util/CFixedSplitterWnd.h"
#include "tests/app/image/ImgWndFixture.h"

#include <QMouseEvent>
#include <QSplitterHandle>

namespace {

TEST(ImgFrameRowsTest, RowHeights)
{
    EXPECT_EQ(SplitterRowsFor(600, true), (ImgFrameRows{445, 155}));
    EXPECT_EQ(SplitterRowsFor(600, false), (ImgFrameRows{600, 0}));
    EXPECT_EQ(SplitterRowsFor(100, true), (ImgFrameRows{0, 155}));
}

class VykImgFrameTest : public ImgWndFixture {
protected:
    void SetUp() override
    {
        ImgWndFixture::SetUp();
        InstallProgramBitmapLookup();
    }
    void TearDown() override
    {
        SetBitmapLookup({});
        ImgWndFixture::TearDown();
    }
};

TEST_F(VykImgFrameTest, GalleryRowShownAndHidden)
{
    VykImgFrame frame(nullptr, cmdProc.get());
    frame.resize(800, 600);
    // Resizing before the panes exist does not touch the rows.
    frame.SetSplitterRows(true);
    EXPECT_FALSE(frame.IsGalleryShown());
    ASSERT_TRUE(frame.CreateClient());
    ASSERT_NE(frame.ImageWindow(), nullptr);
    frame.show();
    QCoreApplication::processEvents();
    frame.SetSplitterRows(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.Splitter()->sizes(), (QList<int>{445, 155}));
    EXPECT_TRUE(frame.IsGalleryShown());
    frame.SetSplitterRows(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.Splitter()->sizes().at(0), 600);
    EXPECT_FALSE(frame.GalleryPane()->isVisible());
}

TEST_F(VykImgFrameTest, SplitterHandlesIgnoreTheMouse)
{
    VykImgFrame frame(nullptr, cmdProc.get());
    frame.resize(800, 600);
    ASSERT_TRUE(frame.CreateClient());
    frame.show();
    frame.SetSplitterRows(true);
    QCoreApplication::processEvents();
    CFixedSplitterWnd* splitter = frame.Splitter();
    splitter->setHandleWidth(4);
    QCoreApplication::processEvents();
    const QList<int> before = splitter->sizes();
    QSplitterHandle* handle = splitter->handle(1);
    ASSERT_NE(handle, nullptr);
    const QPointF at(10, 1);
    const QPointF to(10, -200);
    QMouseEvent press(QEvent::MouseButtonPress, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    QCoreApplication::sendEvent(handle, &move);
    QCoreApplication::sendEvent(handle, &release);
    QCoreApplication::sendEvent(handle, &twice);
    QCoreApplication::processEvents();
    EXPECT_EQ(splitter->sizes(), before);
}

} // namespace
