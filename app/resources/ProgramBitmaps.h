#pragma once

#include <cstdint>
#include <vector>

// The program's own copy of the shared resource library's images, toolbar, menu and
// accelerator tables, used while that library is not loaded or does not hold an id.

// Ids of the tables (bitmaps and toolbars; the named bitmaps carry the ids of RcNamedId).
enum ProgramBitmapId : int {
    IDR_IMGWND_TOOLBAR = 130, // toolbar resource and its image strip
    IDB_SPLASH = 132,         // the start-up picture of the splash
    IDI_PROGRAM = 228,        // the program icon (held as a bitmap)
    IDB_CTRL_TOOLBAR = 307,   // the control panel's toolbar images, 32 x 32 each
    IDB_NAVI_PLACEHOLDER = 311,
    IDB_BLACK_COLOR = 348,    // what a colour field shows for black
    IDB_REFERENCE_IMAGE = 349, // the Fluorescence page's reference-image button
    IDI_CORRECTION_MODE = 463, // the calibration dialog's mode buttons, 16 x 16
    IDI_DRAW_MODE = 464,
};

// Cursor pictures of the image window's tools and its overlay, 32 x 32.
enum ProgramCursorId : int {
    IDC_PICK = 247,        // the balance picks: a pipette
    IDC_DRAW_REGION = 278, // drawing or dragging a region: a cross
    IDC_TEXT_TOOL = 377,
    IDC_OVER_SELECTED = 449,
    IDC_OVER_UNSELECTED = 450,
    IDC_CALIBRATION_LINE = 1240,
};

// Ids of the image window's menus.
enum ProgramMenuId : int {
    IDR_MENU_GALLERY = 266,   // the gallery's context menu
    IDR_MENU_CAMSELECT = 318, // template of the camera list
    IDR_MENU_MARKUP = 323,
    IDR_MENU_ZOOM = 350,
    IDR_MENU_CREATE_FORM = 378, // the overlay's menu over empty space
    IDR_MENU_FORMS = 426,
    IDR_MENU_RESULTS = 429,     // the result list's context menu
    IDR_MENU_FORM = 427,        // a selected form's context menu
    IDR_MENU_POLYGON = 949,     // a selected polygon's context menu
    IDR_MENU_AWB_CALIBRATION = 4104,
};

// Data blocks of the shared resource library.
enum ProgramDataId : int {
    IDD_OVERLAY_HEADER = 448, // the overlay file's header: a format with three "%s"
};

// Ids of the main frame's accelerator tables: always, and while no text edit has the focus.
enum ProgramAccelId : int {
    IDR_FRAME_ACCEL = 228,
    IDR_RESULTS_ACCEL = 428, // the result list: Ctrl+C copies
    IDR_FRAME_ACCEL_ZOOM = 4113,
};

// Bitmap `id`: width, height, bits per pixel and rows top-down without padding; false when the
// table has none.
bool ProgramBitmap(int id, int& width, int& height, int& bitsPerPixel, std::vector<std::uint8_t>& bits);
// The hot spot of cursor picture `id`: the pointer's and the pipette's tip, else the middle.
void ProgramCursorHotSpot(int id, int& x, int& y);
// Toolbar resource `id` as 16-bit words: version, image width, image height, item count and
// one command id per item (0 a separator); empty when the table has none.
std::vector<std::uint16_t> ProgramToolBar(int id);
