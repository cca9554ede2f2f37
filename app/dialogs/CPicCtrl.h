#pragma once

#include <QImage>
#include <QWidget>

class VykImg;

// One thumbnail of the gallery: the image reduced into 120 x 90 and centred, framed by three
// rectangles in the colours of its frame state. Clicks go to the gallery view as its messages.
class CPicCtrl : public QWidget {
public:
    enum FrameState : int { kNormal = 0, kCurrent = 1, kClicked = 2, kSelected = 3 };
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 90;

    CPicCtrl(QWidget* parent, int id);

    int Id() const { return id_; }
    // The thumbnail of `image` (reduced to 8 bits first); false when it has no bitmap.
    bool SetImage(VykImg* image);
    // The placeholder picture, kept at its own size and centred.
    void SetPicture(const QImage& picture);
    const QImage& Thumbnail() const { return thumbnail_; }
    QPoint Offset() const { return offset_; }
    int FrameState() const { return frameState_; }
    void SetFrameState(int state);

    // The three frame colours (light, middle, dark, 0x00BBGGRR) of a frame state.
    static void FrameColours(int state, unsigned colours[3]);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int id_;
    QImage thumbnail_;
    int frameState_ = kNormal;
    QPoint offset_;
};
