#include "app/image/PrintLayout.h"

#include <cmath>
#include <cstdlib>

namespace {

// Millimetres in device pixels at `dpi`, truncated.
int Dots(double mm, int dpi)
{
    return static_cast<int>(dpi * mm / 25.4);
}

// a * b / c rounded to the nearest whole number.
int MulDiv(int a, int b, int c)
{
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

PrintOptions PrintOptions::FromPreferences(const std::array<std::int32_t, 10>& v)
{
    return {v[0], v[1] != 0, v[2] != 0, v[3] != 0, v[4] != 0, v[5] != 0, v[6], v[7], v[8], v[9]};
}

std::array<std::int32_t, 10> PrintOptions::ToPreferences() const
{
    return {scale, fitToPage, centred, overlays, timeStamp, fileName, left, right, top, bottom};
}

PrintPlacement PlaceOnPage(const PrintPage& page, const PrintOptions& o, int bw, int bh)
{
    PrintPlacement p;
    p.width = Dots(page.widthMm - o.left - o.right, page.dpiX);
    p.height = static_cast<int>((page.heightMm - o.bottom - o.top) * page.dpiY / 25.4);
    p.left = Dots(o.left, page.dpiX);
    p.top = Dots(o.top, page.dpiY);
    p.fontHeight = std::abs(MulDiv(10, page.dpiY, 72));
    if (o.timeStamp || o.fileName)
        p.footer = p.fontHeight + Dots(2, page.dpiY);
    if (bw <= 0 || bh <= 0) {
        p.x = p.left;
        p.y = p.top;
    } else {
        if (o.fitToPage) {
            p.drawWidth = p.width;
            p.drawHeight = static_cast<int>(bh / (static_cast<double>(bw) / p.width));
            if (p.height - p.footer < p.drawHeight) {
                p.drawHeight = p.height - p.footer;
                p.drawWidth = static_cast<int>(static_cast<double>(p.drawHeight) * bw / bh);
            }
        } else {
            p.drawWidth = static_cast<int>(o.scale / 100.0 * bw);
            p.drawHeight = static_cast<int>(o.scale / 100.0 * bh);
        }
        if (o.centred) {
            p.x = p.left + p.width / 2 - p.drawWidth / 2;
            p.y = p.height / 2 + p.top - p.drawHeight / 2 - p.footer;
        } else {
            p.x = p.left;
            p.y = p.top;
        }
    }
    p.footerLineY = Dots(1, page.dpiY) + p.top + p.height - p.footer;
    return p;
}
