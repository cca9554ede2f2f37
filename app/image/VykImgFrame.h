#pragma once

#include <QWidget>

class CFixedSplitterWnd;
class CPicGalleryView;
class VykCmdProcIF;
class VykImgWnd;

// The frame of the image window above the gallery row: a two-row splitter that the user
// cannot resize. The gallery row is 155 pixels high or hidden.
class VykImgFrame : public QWidget {
public:
    explicit VykImgFrame(QWidget* parent = nullptr, VykCmdProcIF* cmdProc = nullptr);

    // OnCreateClient: false when the image window could not be created.
    bool CreateClient();
    void SetSplitterRows(bool show);
    bool IsGalleryShown() const { return galleryShown_; }
    bool IsCreated() const { return created_; }

    CFixedSplitterWnd* Splitter() const { return splitter_; }
    // Null when the image window could not be created.
    VykImgWnd* ImageWindow() const { return imageWindow_; }
    // The gallery view of the lower row.
    CPicGalleryView* GalleryPane() const { return gallery_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    VykCmdProcIF* cmdProc_ = nullptr;
    CFixedSplitterWnd* splitter_ = nullptr;
    VykImgWnd* imageWindow_ = nullptr;
    CPicGalleryView* gallery_ = nullptr;
    bool created_ = false;
    bool galleryShown_ = false;
};
