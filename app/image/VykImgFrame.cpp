#include "app/image/VykImgFrame.h"

#include "app/dialogs/CPicGalleryView.h"
#include "app/image/ImgFrameRows.h"
#include "app/image/VykImgWnd.h"
#include "app/util/CFixedSplitterWnd.h"

#include <QResizeEvent>
#include <QVBoxLayout>

VykImgFrame::VykImgFrame(QWidget* parent, VykCmdProcIF* cmdProc) : QWidget(parent), cmdProc_(cmdProc) {}

bool VykImgFrame::CreateClient()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new CFixedSplitterWnd(Qt::Vertical, this);
    splitter_->setHandleWidth(0);
    layout->addWidget(splitter_);
    auto* window = new VykImgWnd(splitter_, cmdProc_);
    window->resize(500, 500);
    if (!window->Create()) {
        delete window;
        return false;
    }
    imageWindow_ = window;
    splitter_->addWidget(imageWindow_);
    gallery_ = new CPicGalleryView(splitter_, cmdProc_);
    gallery_->resize(100, kGalleryRowHeight);
    splitter_->addWidget(gallery_);
    splitter_->SetPaneSizes({100, kGalleryRowHeight});
    created_ = true;
    return true;
}

void VykImgFrame::SetSplitterRows(bool show)
{
    if (!splitter_)
        return;
    const ImgFrameRows rows = SplitterRowsFor(height(), show);
    galleryShown_ = show;
    gallery_->setVisible(show);
    splitter_->SetPaneSizes({rows.image, rows.gallery});
    if (!show)
        update();
}

void VykImgFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (created_)
        SetSplitterRows(galleryShown_);
}
