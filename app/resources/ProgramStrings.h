#pragma once

// The program's own string table: English texts by string id, used whenever the current
// resource module does not hold an id.
// The text of `id`, or nullptr when the table has none.
const char* ProgramString(int id);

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

// String ids of the shell's own start-up texts.
enum ShellStringId : int {
    IDS_FRAME_CREATION_FAILED = 501,
    IDS_PROFILE_NOT_LOADED = 655,
    IDS_PROFILE_SET_TO_DEFAULT = 656,
    IDS_LOG_FILE_NAME = 908,
};

// String ids of the image window's texts; its toolbar commands use their command ids.
enum ImageWindowStringId : int {
    IDS_POS_PLACEHOLDER = 201,
    IDS_RGB_PLACEHOLDER = 202,
    IDS_AWB_FAILED = 694,
    IDS_REDUCE_ZOOM = 5001,
};
