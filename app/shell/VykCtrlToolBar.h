#pragma once

#include <QToolBar>

#include <functional>

class QAction;
class QWidget;

// The control panel's toolbar: separator, Capture, separator, Live/Freeze. Its update pass
// (the idle update of the original) runs the view's update handlers while it is visible.
class VykCtrlToolBar : public QToolBar {
public:
    static constexpr int kButtonWidth = 44;
    static constexpr int kButtonHeight = 45;
    static constexpr int kImageSize = 32;
    static constexpr int kToolbarBitmap = 307;

    explicit VykCtrlToolBar(QWidget* parent = nullptr);

    // Loads bitmap 307 and makes the four entries; false without the bitmap.
    bool Create(bool showTexts);
    // The image `index` of bitmap 307.
    QIcon Image(int index) const;
    QAction* CaptureAction() const { return capture_; }
    QAction* LiveAction() const { return live_; }
    QWidget* Separator(int index) const { return separators_[index]; }
    void SetSeparatorWidth(int width);

    void UpdatePass();
    std::function<void()> onUpdate;

private:
    QPixmap strip_;
    QAction* capture_ = nullptr;
    QAction* live_ = nullptr;
    QWidget* separators_[2] = {nullptr, nullptr};
};
