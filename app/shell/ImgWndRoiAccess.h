#pragma once

#include "app/util/WinRect.h"

#include <string>

class ImgWndView;
class VykRoi;

// Access to the image window's five regions for the windows that share them. Kinds are 1 focus
// window, 2 crop window, 3 auto-exposure region, 4 image-region auto exposure, 5 zoom
// rectangle; GetRoiCopy and GetRoiRect read kind 1 for any other kind. The index-taking
// accessors take 0..4 (index 0 is kind 1) and answer false or 0 for other indexes.

VykRoi& GetRoiCopy(ImgWndView& window, VykRoi& out, int kind);
// The region's image rectangle as the region keeps it.
void GetRoiRect(WinRect& out, int kind, ImgWndView& window);
// Sets the image rectangle of kinds 1..5; other kinds change nothing.
void SetRoiImageRect(ImgWndView& window, int kind, const WinRect& rect);
// The kind-4 rectangle from fractions of the shown image's width (f0, f1) and height (f2,
// f3), rounded and ordered; nothing without an image size.
void SetAeRoiFromFractions(double f0, double f1, double f2, double f3, ImgWndView& window);
// The region is shown.
bool IsRoiActive(ImgWndView& window, int index);
// The region's relative centre, x (A) and y (B).
double GetRoiValueA(ImgWndView& window, int index);
double GetRoiValueB(ImgWndView& window, int index);
// Repaints the window's image area without erasing it.
void InvalidateRectMember(ImgWndView& window);
// The window's overlay (its flags word, null without one) has both bits 4 and 8 set.
bool HasActiveOverlayFlags(const unsigned* overlayFlags);
// The window exists, or it has a name although no window exists.
bool IsWindowOrNamed(bool windowExists, const std::string& name);
