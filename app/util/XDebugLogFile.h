#pragma once

#include "app/util/TKLogFile.h"

#include <cstdint>

// The toolkit's process-wide debug log: a banner before its first text, and standard error as
// long as it has no open file. One instance exists at a time.
class XDebugLogFile : public TKLogFile {
public:
    explicit XDebugLogFile(const TKFileName& name);
    ~XDebugLogFile() override;

    std::int64_t Write(const void* data, std::int64_t length) override;

    // The live debug log, or nullptr.
    static XDebugLogFile* Instance();

private:
    bool started_ = false;
};

// The toolkit's defaults, set once by TKInitOnce: every entry 1, tag 0x64666C74.
struct TKDefaults {
    static constexpr std::uint32_t kTag = 0x64666C74;
    std::int32_t entries[4] = {};
    std::uint32_t tag = 0;
};
const TKDefaults& TKGetDefaults();

// Replaces the debug log by one with `name`: standard error when the name is empty, else the
// file, whose folder is made when missing (one level). Throws XFileOpenErr when it cannot open.
void TKCreateDebugLog(const TKFileName& name);

// The toolkit's start-up, once per process: makes the debug log with an empty name, so it
// writes to standard error, and sets the defaults.
void TKInitOnce();
