#pragma once

#include "app/resources/ProgramStrings.h"

#include <array>
#include <string>

// The application's error codes with their built-in English texts and the ids of their
// translated texts, and the one process-wide last error.

struct ErrorTableEntry {
    int code;
    int stringId;
    const char* defaultText;
};

// Searched from the start; the entry with code 25 ends it and takes every unknown code. Codes
// 15 and 14 stand in this order.
inline constexpr std::array<ErrorTableEntry, 26> ErrorTable{{
    {0, IDS_ERR_UNKNOWN, "unknown error"},
    {1, IDS_ERR_GENERAL, "general error"},
    {2, IDS_ERR_INTERNAL, "internal error"},
    {3, 824, "not supported operation"},
    {4, IDS_ERR_INIT_FAILED, "initialisation failed"},
    {5, IDS_ERR_INSTALLATION, "installation problem"},
    {6, IDS_ERR_OPERATION_FAILED, "operation failed"},
    {7, IDS_ERR_INVALID_OPERATION, "invalid operation"},
    {8, IDS_ERR_MEMORY, "memory request failed"},
    {9, IDS_ERR_NO_CAMERA, "camera not available"},
    {10, IDS_ERR_READ, "read error"},
    {11, IDS_ERR_FPGA_FILE, "error reading FPGA data file"},
    {12, IDS_ERR_WRITE, "write error"},
    {13, IDS_ERR_HEADER, "corrupted header"},
    {15, IDS_ERR_COLOR_TABLE, "color table will be ignored"},
    {14, 823, "compressed BMP files cannot be handled"},
    {16, IDS_ERR_CORRUPTED_FILE, "corrupted data"},
    {17, IDS_ERR_PARAMETER, "corrupted parameter"},
    {18, IDS_ERR_NOT_BMP, "no BMP format"},
    {19, IDS_ERR_IMAGE_NOT_AVAILABLE, "requested image not available"},
    {20, IDS_ERR_LIVE_FAILED, "'live' could not be started"},
    {21, IDS_ERR_CAMERA_COMMAND, "camera command failed"},
    {22, IDS_ERR_IMGPROC, "'ImgProc' failed"},
    {23, IDS_ERR_CAMERA_NOT_SUPPORTED, "camera not supported"},
    {24, IDS_ERR_EXCEPTION, "exception catched"},
    {25, 0, ""},
}};

// Severity bits of a report.
enum ErrorSeverity : int {
    kErrorStoreOnly = 1,
    kErrorToDebugOutput = 2,
    kErrorTextOnly = 4,
    kErrorMessageBox = 8,
};

struct ErrorMessage {
    int code = 0;
    int severity = 0;
    std::string text;
};

// Fills the record's text (when empty) from the table and `extra`, then writes it to the
// debugger output (bit 2) and shows it with an OK button without waiting (bit 8).
void ReportErrorMessage(ErrorMessage& message, const std::string& extra);

void ReportError(int severity, int code);
void ReportErrorCode4(int code);
void ReportErrorCode8(int code);
void ReportErrorText8(int code, const std::string& extra);

void SetLastErrorCode(int code);
void ClearLastErrorCode();
int GetLastErrorCode();

const char* GetErrorDefaultText(int code);
