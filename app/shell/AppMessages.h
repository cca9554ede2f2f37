#pragma once

// The application messages. Other threads reach the windows only through these numbers,
// posted or sent through the command processor's hub (VykCmdProc::PostMsg / SendMsg) or
// straight to a receiver they hold. Every number and name of the application is here.
//
// Some senders and receivers elsewhere in the system know a few of these numbers by other
// names: 0x8003 WM_CAPTURE_SAVING, 0x8022 WM_IMAGE_SHOWN, 0x803C WM_EDIT_CHANGED,
// 0x8040 WM_CAPTURE_STORED, 0x8051 WM_SHADING_DLG_OK, 0x8052 WM_SHADING_DLG_CANCEL,
// 0x8053 WM_COMMIT_EDITS, 0x8054 WM_CAPTURE_TIMEOUT, 0x8058 WM_DETAIL_MODE and
// 0x805A WM_AWB_RESULT. They are the same messages; the names below are the ones to use.

#include <cstdint>

inline constexpr unsigned WM_EDIT_UPDATED = 0x8001;      // edit turned empty (1) or filled (0)
inline constexpr unsigned WM_UPDATE_PREVIEW = 0x8002;    // control view: focus value of the detail image
inline constexpr unsigned WM_COLOR_CHANGED = 0x8003;     // a colour was chosen (wParam the colour)
inline constexpr unsigned WM_GALLERY_SELECT = 0x8004;    // gallery selects and scrolls after a reload
inline constexpr unsigned WM_CMD_DONE = 0x8005;          // connection retry ended (0, 1, 2)
inline constexpr unsigned WM_NEW_DATA = 0x8006;          // page reloads its controls
// WM_NEW_DATA's wParam after a continuous auto-exposure step: the Exposure page skips it while
// the user works in its exposure field or slider.
inline constexpr intptr_t kNewDataAutoExposureStep = 1;
inline constexpr unsigned WM_NEW_CAMERA = 0x8009;        // camera arrived
inline constexpr unsigned WM_REMOVE_CAMERA = 0x800A;     // camera removed
inline constexpr unsigned WM_PROGRESS_BUTTON = 0x800B;   // progress dialog button pressed
inline constexpr unsigned WM_DOWNLOAD_DONE = 0x800C;     // firmware download ended
inline constexpr unsigned WM_SCANCALIB_STEP = 0x800D;    // scanner calibration progress
inline constexpr unsigned WM_REFIMG_CAPTURED = 0x800E;   // reference image captured
inline constexpr unsigned WM_FATAL_EXIT = 0x800F;        // main frame shows text 569 and exits
inline constexpr unsigned WM_IMG_FORCED = 0x8010;        // a live image is ready
inline constexpr unsigned WM_IMG_FAILED = 0x8011;        // an image failed: restart live
inline constexpr unsigned WM_IMG_WAITING = 0x8012;       // an image waits
inline constexpr unsigned WM_IMG_NEXT = 0x8013;          // ask for the next image
inline constexpr unsigned WM_IMG_STATUS = 0x8014;        // image status (kind, counter)
inline constexpr unsigned WM_SCANCALIB_START = 0x801F;   // scanner calibration step starts (shot mode)
inline constexpr unsigned WM_SCANCALIB_CANCEL = 0x8020;  // scanner calibration cancelled
inline constexpr unsigned WM_SCANCALIB_DONE = 0x8021;    // scanner calibration shot mode done
inline constexpr unsigned WM_STACK_INFO = 0x8022;        // focus-stacking page shows a text
inline constexpr unsigned WM_RESTORE_ZOOM = 0x8023;      // image window applies the stored zoom
inline constexpr unsigned WM_PROBLEM = 0x8024;           // a problem to solve automatically
inline constexpr unsigned WM_TRIGGER_CHANGED = 0x8028;   // tools page refreshes its trigger state
inline constexpr unsigned WM_PIC_CLICKED = 0x8032;       // thumbnail clicked (1) or double-clicked (2)
inline constexpr unsigned WM_PIC_SELECT = 0x8033;        // gallery selection (0xFFFF clear, 0xFFFD all)
inline constexpr unsigned WM_PIC_CONTEXTMENU = 0x8034;   // thumbnail context menu
inline constexpr unsigned WM_FLUOR_SCENE_END = 0x8036;   // fluorescence scene dialog ended
inline constexpr unsigned WM_CONTINUE_CAPTURE = 0x8037;  // time lapse continues
inline constexpr unsigned WM_CHECK_INTERVAL = 0x803C;    // time-lapse page checks its interval
inline constexpr unsigned WM_TWAIN_XFER_DONE = 0x803D;   // last TWAIN transfer done
inline constexpr unsigned WM_FLUOR_CHANNEL = 0x803F;     // fluorescence channel chosen
inline constexpr unsigned WM_IMAGE_CAPTURED = 0x8040;    // a capture was stored
inline constexpr unsigned WM_NAVI_REFRESH = 0x8047;      // navigation image to refresh
inline constexpr unsigned WM_SHADING_REF1_DONE = 0x8051; // first shading reference command ended
inline constexpr unsigned WM_SHADING_REF2_DONE = 0x8052; // second shading reference command ended
inline constexpr unsigned WM_APPLY_EDIT = 0x8053;        // active page applies its edited value
inline constexpr unsigned WM_CAPTURE_TICK = 0x8054;      // capture dialog count-down
inline constexpr unsigned WM_ACQ_DONE = 0x8055;          // capture information bar shows text 526
inline constexpr unsigned WM_CAPTURE_INFO1 = 0x8056;     // capture dialog information
inline constexpr unsigned WM_CAPTURE_INFO2 = 0x8057;     // capture dialog information
inline constexpr unsigned WM_STACK_MOUSE = 0x8058;       // pointer over or off a focus-stacking view
inline constexpr unsigned WM_AWB_DONE = 0x805A;          // automatic white balance result
inline constexpr unsigned WM_IMG_PROCESSED = 0x8064;     // a converted image is ready to show
inline constexpr unsigned WM_ROI_MOVED = 0x9001;         // a region object was dragged
