#pragma once

#include <span>

// Status codes of an image's file operations with their texts.
struct ImgStatusEntry {
    int code;
    const char* text;
    int value;
};

class ImgStatus {
public:
    enum Code : int {
        kOk = 0,
        kIncomplete = 1,
        kNoMemory = 2,
        kFailed = 3,
        kInvalidMode = 4,
        kInternal = 5,
        kNoMessage = -1,
    };

    // The table, its terminator (-1) included.
    static std::span<const ImgStatusEntry> Table();

    void Reset() { code_ = kOk; }
    void Set(int code) { code_ = code; }
    int GetCode() const { return code_; }
    // The text of the current code; the terminator's text for a code the table lacks.
    const char* GetText() const;

private:
    int code_ = kOk;
};
