#include "app/resources/share/SharedImages.h"

#include "app/resources/ProgramBitmaps.h"
#include "app/resources/RcAccel.h"
#include "app/resources/RcBitmap.h"
#include "app/resources/RcMenu.h"
#include "app/resources/share/ThemeIcons.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// A 32-bit drawing surface, rows top-down, transparent at the start unless filled.
struct Canvas {
    int width;
    int height;
    std::vector<std::uint8_t> bgra;

    Canvas(int w, int h, std::uint8_t fill = 0, std::uint8_t alpha = 0)
        : width(w), height(h), bgra(static_cast<size_t>(w) * h * 4, fill)
    {
        if (alpha != fill)
            for (size_t i = 3; i < bgra.size(); i += 4)
                bgra[i] = alpha;
    }
    // A size x size icon at (x0, y0); `grey` replaces its colours, keeping its shape.
    void PutIcon(int x0, int y0, int size, const std::uint8_t* icon, int grey = -1)
    {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* s = icon + (static_cast<size_t>(y) * size + x) * 4;
                if (x0 + x >= width || y0 + y >= height || s[3] == 0)
                    continue;
                std::uint8_t* p = bgra.data() + (static_cast<size_t>(y0 + y) * width + x0 + x) * 4;
                // Over what lies there: the toolbar strips start transparent, the buttons opaque.
                const int a = s[3];
                const int under = p[3];
                const int outA = a + under * (255 - a) / 255;
                for (int c = 0; c < 3; ++c) {
                    const int colour = grey >= 0 ? grey : s[c];
                    p[c] = static_cast<std::uint8_t>(
                        (colour * a + p[c] * under * (255 - a) / 255 + outA / 2) / outA);
                }
                p[3] = static_cast<std::uint8_t>(outA);
            }
    }
    void Put(int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        std::uint8_t* p = bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
        p[0] = b;
        p[1] = g;
        p[2] = r;
        p[3] = 255;
    }
};

constexpr int kImage = 16;
constexpr int kImageCount = 45;

// The image window's toolbar resource: version 1, 16 x 16 images, 32 items (0 a separator);
// the image window's normal button table.
constexpr std::uint16_t kImageWindowToolBar[] = {
    1,     kImage, kImage, 32,    34058, 0,     57601, 35008, 0,     34065, 34064, 34063,
    34066, 35022,  0,      34072, 36021, 35016, 0,     34082, 35017, 0,     35007, 35014,
    35015, 0,      34079,  34087, 0,     35006, 35004, 35005, 35003, 0,     35018, 35010,
};
static_assert(std::size(kImageWindowToolBar) == 4u + kImageWindowToolBar[3]);

// One small drawing per image index: a coloured frame or disc with index-dependent marks, on a
// transparent ground.
void DrawToolImage(Canvas& canvas, int index)
{
    const std::uint8_t b = static_cast<std::uint8_t>(60 + (index * 53) % 180);
    const std::uint8_t g = static_cast<std::uint8_t>(60 + (index * 97) % 180);
    const std::uint8_t r = static_cast<std::uint8_t>(60 + (index * 31) % 180);
    const int x0 = index * kImage;
    for (int y = 1; y < kImage - 1; ++y)
        for (int x = 1; x < kImage - 1; ++x) {
            const int dx = 2 * x - (kImage - 1);
            const int dy = 2 * y - (kImage - 1);
            const bool disc = index % 2 == 0 && dx * dx + dy * dy <= 13 * 13;
            const bool frame = index % 2 == 1 && (x == 1 || y == 1 || x == kImage - 2 || y == kImage - 2);
            if (disc || frame)
                canvas.Put(x0 + x, y, b, g, r);
        }
    // Marks: index / 2 % 8 + 1 short bars across the middle.
    const int marks = index / 2 % 8 + 1;
    for (int m = 0; m < marks; ++m)
        for (int y = 5; y < 11; ++y)
            canvas.Put(x0 + 3 + m + (m > 3 ? 1 : 0), y, 32, 32, 32);
}

constexpr int kCursor = 32;

// Strokes of one pixel between two points (horizontal, vertical or any slope).
struct Stroke {
    int x0, y0, x1, y1;
};

// A picture of `size` x `size`: the strokes in black over a white halo, so it shows on any
// background.
Canvas StrokePicture(int size, std::initializer_list<Stroke> strokes)
{
    Canvas canvas(size, size);
    const auto walk = [&strokes](auto&& put) {
        for (const Stroke& s : strokes) {
            const int steps = std::max(std::abs(s.x1 - s.x0), std::abs(s.y1 - s.y0));
            for (int i = 0; i <= steps; ++i)
                put(s.x0 + (steps ? (s.x1 - s.x0) * i / steps : 0), s.y0 + (steps ? (s.y1 - s.y0) * i / steps : 0));
        }
    };
    walk([&canvas](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                canvas.Put(x + dx, y + dy, 255, 255, 255);
    });
    walk([&canvas](int x, int y) { canvas.Put(x, y, 0, 0, 0); });
    return canvas;
}

Canvas CursorPicture(std::initializer_list<Stroke> strokes)
{
    return StrokePicture(kCursor, strokes);
}

// The calibration dialog's mode buttons, 16 x 16: correcting the line's ends (a line with a
// grip square at its end) and drawing a new line (a pencil).
Canvas CorrectionIcon()
{
    return StrokePicture(16, {{2, 13, 10, 5}, {9, 2, 13, 2}, {13, 2, 13, 6}, {13, 6, 9, 6}, {9, 6, 9, 2}});
}

Canvas DrawIcon()
{
    return StrokePicture(16, {{2, 13, 11, 4}, {4, 14, 13, 5}, {11, 4, 13, 5}, {2, 13, 4, 14}, {2, 13, 2, 14}});
}

// Moving a selected form: arrows in the four directions.
Canvas OverSelectedCursor()
{
    return CursorPicture({{4, 15, 26, 15}, {15, 4, 15, 26}, {4, 15, 8, 11}, {4, 15, 8, 19}, {26, 15, 22, 11},
                          {26, 15, 22, 19}, {15, 4, 11, 8}, {15, 4, 19, 8}, {15, 26, 11, 22}, {15, 26, 19, 22}});
}

// Over an unselected form: the pointer with a small frame beside it.
Canvas OverUnselectedCursor()
{
    return CursorPicture({{1, 1, 1, 16}, {1, 1, 12, 12}, {1, 16, 5, 12}, {5, 12, 12, 12}, {5, 12, 8, 19},
                          {17, 17, 27, 17}, {27, 17, 27, 27}, {27, 27, 17, 27}, {17, 27, 17, 17}});
}

// The balance picks: a pipette whose tip is at the lower left.
Canvas PickCursor()
{
    return CursorPicture({{2, 29, 12, 19}, {12, 19, 16, 19}, {16, 19, 12, 15}, {12, 15, 12, 19}, {14, 17, 24, 7},
                          {22, 5, 26, 9}, {24, 3, 28, 7}});
}

// Drawing or dragging a region: a thin cross with a gap at its middle.
Canvas DrawRegionCursor()
{
    return CursorPicture({{15, 3, 15, 12}, {15, 18, 15, 27}, {3, 15, 12, 15}, {18, 15, 27, 15}});
}

// The text tool: an I-beam.
Canvas TextToolCursor()
{
    return CursorPicture({{15, 6, 15, 25}, {12, 6, 18, 6}, {12, 25, 18, 25}});
}

// The calibration line: a cross whose horizontal arm ends in measuring bars.
Canvas CalibrationLineCursor()
{
    return CursorPicture({{3, 15, 12, 15}, {18, 15, 27, 15}, {15, 6, 15, 12}, {15, 18, 15, 24}, {3, 11, 3, 19},
                          {27, 11, 27, 19}});
}

// The theme's icons where the build rendered them, else the drawings.
Canvas ImageWindowToolBar()
{
    Canvas canvas(kImage * kImageCount, kImage);
    for (int i = 0; i < kImageCount; ++i) {
        if (const std::uint8_t* icon = RenderedThemeIcon(ThemeIconSlot::ImageWindowTool, i))
            canvas.PutIcon(i * kImage, 0, kImage, icon);
        else
            DrawToolImage(canvas, i);
    }
    return canvas;
}

// A diagonal blend from `from` to `to` (blue, green, red); the icon gets a light lens ring.
Canvas Blend(int width, int height, const std::uint8_t from[3], const std::uint8_t to[3], bool ring)
{
    Canvas canvas(width, height, 255, 255);
    const int span = width + height - 2;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int weight = (x + y) * 256 / span;
            std::uint8_t* p = canvas.bgra.data() + (static_cast<size_t>(y) * width + x) * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<std::uint8_t>((from[c] * (256 - weight) + to[c] * weight) / 256);
            const int dx = 2 * x - width + 1;
            const int dy = 2 * y - height + 1;
            const int outer = width * width * 3 / 4;
            if (ring && dx * dx + dy * dy < outer && dx * dx + dy * dy > outer / 2)
                p[0] = p[1] = p[2] = 230;
        }
    return canvas;
}

constexpr std::uint8_t kLightTeal[3] = {236, 236, 200};
constexpr std::uint8_t kDeepTeal[3] = {128, 120, 40};

// A light panel with a grey cross: "no overview image".
Canvas NavigationPlaceholder()
{
    const int width = 160;
    const int height = 120;
    Canvas canvas(width, height, 255, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool cross = std::abs(x * height - y * width) < width * 2 ||
                               std::abs((width - 1 - x) * height - y * width) < width * 2;
            const std::uint8_t grey = cross ? 128 : 240;
            canvas.Put(x, y, grey, grey, grey);
        }
    return canvas;
}

// The control panel's toolbar: three 32 x 32 images, Capture, Live and Freeze, on a transparent
// ground: the theme's icons where the build rendered them, else a camera with its lens, a green
// arrow head and two blue bars.
Canvas ControlToolBar()
{
    constexpr int kSide = 32;
    Canvas canvas(kSide * 3, kSide);
    for (int i = 0; i < 3; ++i) {
        if (const std::uint8_t* icon = RenderedThemeIcon(ThemeIconSlot::ControlTool, i)) {
            canvas.PutIcon(i * kSide, 0, kSide, icon);
            continue;
        }
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const int dx = 2 * x - 31;
                const int dy = 2 * y - 35;
                const bool body = x >= 3 && x <= 28 && y >= 9 && y <= 27;
                const bool finder = x >= 11 && x <= 20 && y >= 5 && y < 9;
                const bool lens = dx * dx + dy * dy <= 14 * 14;
                if (i == 0 && lens)
                    canvas.Put(x, y, 200, 160, 90);
                else if (i == 0 && (body || finder))
                    canvas.Put(x, y, 70, 70, 70);
                if (i == 1 && x >= 9 && y >= 6 && y <= 26 && (x - 9) * 10 <= (10 - std::abs(y - 16)) * 16)
                    canvas.Put(kSide + x, y, 60, 170, 40);
                if (i == 2 && y >= 6 && y <= 26 && ((x >= 8 && x <= 13) || (x >= 18 && x <= 23)))
                    canvas.Put(2 * kSide + x, y, 190, 90, 40);
            }
    }
    return canvas;
}

// What a colour field shows for the colour black: a dark hatch, so that "black" stays
// distinguishable from an empty field.
Canvas BlackColorField()
{
    constexpr int kSide = 32;
    Canvas canvas(kSide, kSide, 0, 255);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if ((x + y) % 8 < 2)
                canvas.Put(x, y, 64, 64, 64);
    return canvas;
}

// The refresh button in one of its states: the theme's refresh icon (else a drawn circular
// arrow) on the button face; `pressed` moves it by one pixel and sinks the edge, `focused` adds
// a dotted frame, `disabled` greys it.
Canvas RefreshButton(bool pressed, bool focused, bool disabled)
{
    constexpr int kWidth = 22;
    constexpr int kHeight = 26;
    Canvas canvas(kWidth, kHeight, 240, 255);
    const std::uint8_t light = pressed ? 100 : 255;
    const std::uint8_t dark = pressed ? 255 : 100;
    for (int x = 0; x < kWidth; ++x) {
        canvas.Put(x, 0, light, light, light);
        canvas.Put(x, kHeight - 1, dark, dark, dark);
    }
    for (int y = 0; y < kHeight; ++y) {
        canvas.Put(0, y, light, light, light);
        canvas.Put(kWidth - 1, y, dark, dark, dark);
    }
    if (focused)
        for (int i = 0; i < 2 * (kWidth + kHeight); i += 2) {
            if (i < kWidth - 6) {
                canvas.Put(3 + i, 3, 0, 0, 0);
                canvas.Put(3 + i, kHeight - 4, 0, 0, 0);
            }
            if (i < kHeight - 6) {
                canvas.Put(3, 3 + i, 0, 0, 0);
                canvas.Put(kWidth - 4, 3 + i, 0, 0, 0);
            }
        }
    const int shift = pressed ? 1 : 0;
    constexpr int kIcon = 16;
    if (const std::uint8_t* icon = RenderedThemeIcon(ThemeIconSlot::RefreshButton, 0)) {
        canvas.PutIcon((kWidth - kIcon) / 2 + shift, (kHeight - kIcon) / 2 + shift, kIcon, icon, disabled ? 160 : -1);
        return canvas;
    }
    const std::uint8_t b = disabled ? 160 : 150;
    const std::uint8_t g = disabled ? 160 : 80;
    const std::uint8_t r = disabled ? 160 : 20;
    const int cx = kWidth / 2 + shift;
    const int cy = kHeight / 2 + shift;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int dx = x - cx;
            const int dy = y - cy;
            const int d2 = dx * dx + dy * dy;
            // A ring open at the upper right, with the arrow head at its end.
            const bool ring = d2 >= 16 && d2 <= 36 && !(dx > 0 && dy < 0);
            const bool head = dy >= -7 && dy <= -3 && dx >= 0 && dx <= 3 - std::abs(dy + 5) + 1;
            if (ring || head)
                canvas.Put(x, y, b, g, r);
        }
    return canvas;
}

// The main frame's accelerators: table 228, and 4113 with "+" and "-" for zooming besides.
// Ctrl+S sends the overlay save command 946, which the overlay menu names.
std::vector<RcAccel> FrameAccelerators(bool zoomKeys)
{
    constexpr std::uint16_t kVirt = RcAccel::kVirtualKey;
    constexpr std::uint16_t kCtrl = RcAccel::kVirtualKey | RcAccel::kControl;
    std::vector<RcAccel> table = {
        {kVirt, 0x72, 32773},                   // F3
        {kCtrl, 0x20, 36020},                   // Ctrl+Space
        {kCtrl, 0x5C, 34077},                   // Ctrl + right Windows key
        {kVirt, 0x71, 32774},                   // F2
        {0, 2, 214},                            // Ctrl+B
        {kCtrl, 0x2E, 212},                     // Ctrl+Delete
        {kCtrl | RcAccel::kShift, 0x2E, 213},   // Ctrl+Shift+Delete
        {0, 6, 215},                            // Ctrl+F
        {0, 19, 946},                           // Ctrl+S
        {kVirt, 0x7A, 36017},                   // F11
        {kCtrl, 'A', 35039},
        {kVirt, 0x73, 36022},                   // F4
    };
    const std::uint16_t stamps[10] = {36000, 36003, 36004, 36006, 36007, 36008, 36009, 36010, 36011, 36012};
    for (int i = 0; i < 9; ++i)
        table.push_back({kCtrl, static_cast<std::uint16_t>('1' + i), stamps[i]});
    table.push_back({kCtrl, '0', stamps[9]});
    table.push_back({kCtrl, 'T', 36015});
    if (zoomKeys) {
        table.push_back({0, '+', 34063});
        table.push_back({0, '-', 34066});
    }
    table.push_back({kVirt, 0x0D, 2036}); // Enter
    return table;
}

// The image window's menus: the camera list's template, the markup tools, the zoom choice,
// the measurement tools and the overlay's context menus, the white-balance calibration and the
// gallery's context menu.
std::vector<std::pair<int32_t, RcMenu>> WindowMenus()
{
    const RcMenuItem separator{RcMenuItem::kSeparator, 0, {}};
    return {
        {IDR_MENU_FORMS,
         {"Forms",
          {{0, 219, "Line"},
           {0, 220, "Circle"},
           {0, 221, "Ellipse"},
           {0, 222, "Angle"},
           {0, 223, "Rectangle"},
           {0, 224, "Polygon"},
           {0, 225, "Free form"},
           separator,
           {0, 226, "Show results"}}}},
        {IDR_MENU_FORM,
         {"Form",
          {{0, 212, "Delete selected\tCtrl+Del"},
           {0, 213, "Delete all\tCtrl+Shift+Del"},
           {0, 214, "To the background\tCtrl+B"},
           {0, 215, "To the foreground\tCtrl+F"},
           separator,
           {0, 946, "Save overlay...\tCtrl+S"}}}},
        {IDR_MENU_POLYGON,
         {"Form",
          {{0, 212, "Delete\tCtrl+Del"},
           {0, 213, "Delete all\tCtrl+Shift+Del"},
           {0, 214, "To the background\tCtrl+B"},
           {0, 215, "To the foreground\tCtrl+F"},
           separator,
           {0, 946, "Save overlay...\tCtrl+S"},
           separator,
           {0, 943, "Duplicate point"},
           {0, 944, "Delete point"}}}},
        {IDR_MENU_CREATE_FORM,
         {"Create form",
          {{0, 35071, "Select"},
           {0, 35073, "New shape"},
           {0, 35072, "New annotation"},
           {0, 35070, "Done"},
           {0, 36014, "Move scale"}}}},
        {IDR_MENU_RESULTS, {"Results", {{0, 57634, "Copy to clipboard\tCtrl+C"}}}},
        {IDR_MENU_GALLERY, {"x", {{0, 34084, "Delete"}}}},
        {IDR_MENU_CAMSELECT, {"CamSelect", {{0, 35018, "<no camera>"}}}},
        {IDR_MENU_MARKUP, {"ImgMarkup", {{0, 35044, "&Pointer annotation"}, {0, 35045, "&Text"}}}},
        {IDR_MENU_ZOOM,
         {"Select zoom",
          {{0, 35023, "2 : 1"},
           {0, 35025, "4 : 1"},
           {0, 35031, "8 : 1"},
           separator,
           {0, 35033, "1 : 2"},
           {0, 35034, "1 : 4"},
           {0, 35035, "1 : 8"}}}},
        {IDR_MENU_AWB_CALIBRATION,
         {"Auto White Balance Calibration", {{0, 36025, "Auto White Balance Calibration"}}}},
    };
}

// A 25 x 25 button face with a raised edge; the Fluorescence page's shift and reference
// buttons draw on it.
Canvas ButtonFace()
{
    constexpr int kSide = 25;
    Canvas canvas(kSide, kSide, 240, 255);
    for (int i = 0; i < kSide; ++i) {
        canvas.Put(i, 0, 255, 255, 255);
        canvas.Put(0, i, 255, 255, 255);
        canvas.Put(i, kSide - 1, 100, 100, 100);
        canvas.Put(kSide - 1, i, 100, 100, 100);
    }
    return canvas;
}

// An arrow pointing left (0), up (1), right (2) or down (3); 4 is the reset: a filled square.
Canvas ShiftButton(int direction)
{
    Canvas canvas = ButtonFace();
    const int c = 12;
    for (int a = -7; a <= 7; ++a)
        for (int b = -7; b <= 7; ++b) {
            // (a, b): a along the arrow from tail (-7) to tip (7), b across it.
            const bool shaft = a <= 1 && std::abs(b) <= 1;
            const bool head = a > 1 && std::abs(b) <= 7 - a + 1;
            const bool draw = direction == 4 ? (std::abs(a) <= 4 && std::abs(b) <= 4) : (shaft || head);
            if (!draw)
                continue;
            const int x = direction == 0 ? c - a : direction == 2 ? c + a : c + b;
            const int y = direction == 1 ? c - a : direction == 3 ? c + a : c + b;
            canvas.Put(x, y, 40, 40, 40);
        }
    return canvas;
}

// An open folder: the reference image is chosen from the file system.
Canvas ReferenceButton()
{
    Canvas canvas = ButtonFace();
    for (int y = 8; y <= 18; ++y)
        for (int x = 5; x <= 19; ++x) {
            const bool tab = y == 8 && x > 10;
            if (!tab)
                canvas.Put(x, y, 40, 190, 230);
        }
    return canvas;
}

struct Images {
    std::vector<std::vector<std::uint8_t>> storage;
    std::vector<RcBlock> blocks;

    void Add(int32_t id, const Canvas& canvas)
    {
        Add(kRcBitmap, id, EncodeRcBitmap(canvas.width, canvas.height, canvas.bgra));
    }
    void Add(int32_t type, int32_t id, std::vector<std::uint8_t> entry)
    {
        storage.push_back(std::move(entry));
        blocks.push_back({type, id, storage.back().data(), static_cast<uint32_t>(storage.back().size())});
    }
};

// The comment before the root of an overlay file: unit definition, calibration name and the
// calibrated image width.
constexpr char kOverlayHeader[] = "<!--\n  Unit: %s\n  Calibration: %s\n  Image width: %s\n-->\n";

Images BuildImages()
{
    Images images;
    images.Add(IDR_IMGWND_TOOLBAR, ImageWindowToolBar());
    images.Add(IDB_SPLASH, Blend(420, 170, kLightTeal, kDeepTeal, false));
    images.Add(IDI_PROGRAM, Blend(32, 32, kDeepTeal, kLightTeal, true));
    images.Add(IDB_CTRL_TOOLBAR, ControlToolBar());
    images.Add(IDB_NAVI_PLACEHOLDER, NavigationPlaceholder());
    images.Add(IDB_BLACK_COLOR, BlackColorField());
    images.Add(IDC_PICK, PickCursor());
    images.Add(IDC_DRAW_REGION, DrawRegionCursor());
    images.Add(IDC_TEXT_TOOL, TextToolCursor());
    images.Add(IDC_OVER_SELECTED, OverSelectedCursor());
    images.Add(IDC_OVER_UNSELECTED, OverUnselectedCursor());
    images.Add(IDC_CALIBRATION_LINE, CalibrationLineCursor());
    images.Add(IDI_CORRECTION_MODE, CorrectionIcon());
    images.Add(IDI_DRAW_MODE, DrawIcon());
    images.Add(RcNamedId("REFRESHU"), RefreshButton(false, false, false));
    images.Add(RcNamedId("REFRESHD"), RefreshButton(true, false, false));
    images.Add(RcNamedId("REFRESHF"), RefreshButton(false, true, false));
    images.Add(RcNamedId("REFRESHX"), RefreshButton(false, false, true));
    const char* shifts[] = {"SHIFTLEFT", "SHIFTUP", "SHIFTRIGHT", "SHIFTDOWN", "SHIFTRESET"};
    for (int i = 0; i < 5; ++i)
        images.Add(RcNamedId(shifts[i]), ShiftButton(i));
    images.Add(IDB_REFERENCE_IMAGE, ReferenceButton());
    for (const auto& [id, menu] : WindowMenus())
        images.Add(kRcMenu, id, EncodeRcMenu(menu));
    images.Add(kRcAccelerator, IDR_FRAME_ACCEL, EncodeRcAccelerators(FrameAccelerators(false)));
    images.Add(kRcAccelerator, IDR_FRAME_ACCEL_ZOOM, EncodeRcAccelerators(FrameAccelerators(true)));
    images.Add(kRcAccelerator, IDR_RESULTS_ACCEL,
               EncodeRcAccelerators({{RcAccel::kVirtualKey | RcAccel::kControl, 'C', 57634}}));
    images.blocks.push_back({kRcToolBar, IDR_IMGWND_TOOLBAR, kImageWindowToolBar, sizeof(kImageWindowToolBar)});
    images.blocks.push_back({kRcData, IDD_OVERLAY_HEADER, kOverlayHeader, sizeof(kOverlayHeader) - 1});
    std::sort(images.blocks.begin(), images.blocks.end(), [](const RcBlock& a, const RcBlock& b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
    return images;
}

} // namespace

std::span<const RcBlock> SharedImageTable()
{
    static const Images images = BuildImages();
    return images.blocks;
}
