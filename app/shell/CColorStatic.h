#pragma once

#include <QBrush>
#include <QWidget>

#include <cstdint>

// A static control that shows a colour (COLORREF, 0x00BBGGRR); black shows bitmap 348
// stretched over the control instead, and nothing when the bitmap is missing.
class CColorStatic : public QWidget {
public:
    static constexpr std::uint32_t kInitialColour = 0x808080;
    static constexpr int kNoColourBitmap = 348;

    explicit CColorStatic(QWidget* parent = nullptr);

    void SetColor(std::uint32_t colour);
    std::uint32_t Color() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::uint32_t colour_ = kInitialColour;
    QBrush brush_;
};

// The Qt colour of a COLORREF.
QColor ColorFromRef(std::uint32_t colour);
