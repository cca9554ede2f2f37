#pragma once

#include "app/resources/RcTable.h"

#include <span>

// The program's own string table: English texts by string id, used whenever the current
// resource module does not hold an id.
// The text of `id`, or nullptr when the table has none.
const char* ProgramString(int id);
// The whole table, sorted by id; the English language library hands out the same texts.
std::span<const RcString> ProgramStringTable();

// String ids of the error texts (the error table refers to them).
enum ErrorStringId : int {
    IDS_ERR_OPERATION_FAILED = 822,
    IDS_ERR_UNKNOWN = 825,
    IDS_ERR_NO_FURTHER_INFO = 826,
    IDS_ERR_GENERAL = 827,
    IDS_ERR_INTERNAL = 828,
    IDS_ERR_INIT_FAILED = 829,
    IDS_ERR_INVALID_OPERATION = 830,
    IDS_ERR_MEMORY = 831,
    IDS_ERR_NO_CAMERA = 832,
    IDS_ERR_READ = 833,
    IDS_ERR_FPGA_FILE = 834,
    IDS_ERR_WRITE = 835,
    IDS_ERR_HEADER = 836,
    IDS_ERR_COLOR_TABLE = 837,
    IDS_ERR_CORRUPTED_FILE = 838,
    IDS_ERR_NOT_BMP = 839,
    IDS_ERR_IMAGE_NOT_AVAILABLE = 840,
    IDS_ERR_LIVE_FAILED = 841,
    IDS_ERR_CAMERA_COMMAND = 842,
    IDS_ERR_IMGPROC = 843,
    IDS_ERR_PARAMETER = 850,
    IDS_ERR_CAMERA_NOT_SUPPORTED = 851,
    IDS_ERR_INSTALLATION = 856,
    IDS_ERR_EXCEPTION = 657,
};

// String ids of the image file readers' texts.
enum ImageFileStringId : int {
    IDS_FORMAT_NOT_SUPPORTED = 613,
    IDS_JPG_HEADER = 628,
    IDS_JPG_PROGRESSIVE = 629,
    IDS_JPG_ARITHMETIC = 630,
    IDS_JPG_PROGRESSIVE_ARITHMETIC = 631,
};

// String ids of the auto exposure's failure texts.
enum AutoExposureStringId : int {
    IDS_AE_CONTINUOUS_FAILED = 658,
    IDS_AE_SINGLE_FAILED = 659,
    IDS_AE_MORE_LIGHT = 660,
};

// String ids of the shell's own start-up texts.
enum ShellStringId : int {
    IDS_FRAME_CREATION_FAILED = 501,
    IDS_PROFILE_NOT_LOADED = 655,
    IDS_PROFILE_SET_TO_DEFAULT = 656,
    IDS_LOG_FILE_NAME = 908,
};

// String ids of the resource version check, the data folders and the migration.
enum ResourceStringId : int {
    IDS_RC_VERSION = 70,
    IDS_RC_LANGUAGE = 71,
    IDS_CHOOSE_DATA_FOLDER = 537,
    IDS_SHARED_FOLDER_FAILED = 661,
    IDS_FILE = 858,
    IDS_OLD_COPIED_TO = 859,
    IDS_OVERWRITE_WITH = 861,
    IDS_FILE_EXISTS = 863,
};

// String ids of the image window's texts; its toolbar commands use their command ids.
enum ImageWindowStringId : int {
    IDS_POS_PLACEHOLDER = 201,
    IDS_RGB_PLACEHOLDER = 202,
    IDS_FOCUS_WINDOW_FAILED = 615,
    IDS_CROP_FAILED = 616,
    IDS_EXCEPTION_DETECTED = 657,
    IDS_AWB_FAILED = 694,
    IDS_AWB_OTHER_CAMERA = 695,
    IDS_CROP_NOT_AVAILABLE = 867, // ... 871: the parts of the crop refusal
    IDS_REDUCE_ZOOM = 5001,
};

// String ids of the main frame, the help box and their file dialogs.
enum FrameStringId : int {
    IDS_CANCEL_PLEASE_WAIT = 518,
    IDS_NO_HELP_DOCUMENT = 520,
    IDS_CAPTURING = 526,
    IDS_LOADING_FIRMWARE = 568,
    IDS_CAMERA_AT_INIT = 569,
    IDS_MANUAL_FAILED = 576,
    IDS_FIRMWARE_DOWNLOAD = 594,
    IDS_TRANSFER_ERROR_CAPTURE = 608,
    IDS_TRANSFER_ERROR_LIVE = 609,
    IDS_CAMERA_NOT_REBUILT = 610,
    IDS_FILES_EXIST_OVERWRITE = 611,
    IDS_CAPTURE_FAILED = 612,
    IDS_FLUOR_NEEDS_EXPOSURE = 678,
    IDS_NORMALIZE_ACTIVATED = 679,
    IDS_CAPTURE_TIMEOUT = 865,
    IDS_VIDEO_NOT_IN_GALLERY = 873,
    IDS_CAPTURE_WAIT_TRIGGER = 874,
    IDS_EXT_BMP = 915,
    IDS_EXT_TIF = 916,
    IDS_EXT_JPG = 917,
    IDS_EXT_VIEWER = 918,
    IDS_EXT_HEX = 920,
    IDS_FILTER_OPEN_IMAGE = 922,
    IDS_FILTER_BMP = 923,
    IDS_FILTER_TIF = 924,
    IDS_FILTER_JPG = 925,
    IDS_FILTER_VIEWER = 926,
    IDS_FILTER_HEX = 928,
    IDS_FILTER_OPEN_ANY = 934,
    IDS_FILTER_PDF = 935,
    IDS_EXT_PDF = 936,
    IDS_FILTER_AVI = 998,
    IDS_EXT_AVI = 999,
    IDS_STATUS_OK = 1357,
    IDS_CLOSE_FLUORESCENCE = 5009,
    IDS_CANCEL_STACK_SESSION = 5020,
    IDS_STATUS_IMAGE = 5503,
    IDS_STATUS_TRANSFER_ERROR = 5504,
    IDS_STATUS_RESTART_ERROR = 5505,
    IDS_STATUS_WAIT_TRIGGER = 5506,
    IDS_CMD_START_LIVE = 32772,
    IDS_CMD_CAPTURE = 32774,
    IDS_CMD_STOP_LIVE = 32788,
};

// String ids of the control panel and the status bar.
enum CtrlStringId : int {
    IDS_BUTTON_LIVE = 125,
    IDS_BUTTON_FREEZE = 126,
    IDS_BUTTON_CAPTURE = 127,
    IDS_PANE_LISTS = 200,
    IDS_PANE_FPS = 203,
    IDS_PANE_ZOOM = 204,
    IDS_PANE_INFO = 206,
    IDS_FPS_LIVE = 510,
    IDS_FPS_NO_IMAGE = 530,
    IDS_FPS_LOADED_IMAGE = 531,
    IDS_FPS_LIVE_STOPPED = 532,
    IDS_FPS_DETAIL = 533,
    // Said after a profile chosen in the status bar could not be loaded: the last-used
    // settings are loaded instead.
    IDS_PROFILE_SET_TO_MYLAST = 35101,
};

// String ids of the live view's texts.
enum LiveStringId : int {
    IDS_LIVE_START_FAILED = 601,
    IDS_LIVE_WITH_TRIGGER = 5007,
};

// String ids of the capture and the recordings.
enum CaptureStringId : int {
    IDS_STACK_ON_LOADED_IMAGES = 62,
    IDS_SENDING_TO_TWAIN = 528,
    IDS_SAVING_IMAGE = 529,
    IDS_TIMELAPSE_START_FAILED = 585,
    IDS_CAPTURE_FAILED_CONTINUE = 603,
    IDS_SAVING_ERROR = 604,
    IDS_VIDEO_WRITE_ERROR = 605,
    IDS_WRONG_SAVING_FORMAT = 872,
};

// String ids of image saving.
enum SavingStringId : int {
    IDS_MERGE_IN_FLUOR_CAPTURE = 334,
    IDS_MERGE_FAILED = 607,
};
