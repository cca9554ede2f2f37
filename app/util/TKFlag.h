#pragma once

#include "app/util/tk_flag.h"

#include <cstdint>

// A flag word for one owner that sets and clears bits and any number of waiting threads.
class TKFlag {
public:
    // Throws std::logic_error when the flag cannot be made.
    TKFlag();
    virtual ~TKFlag() noexcept(false);
    TKFlag(const TKFlag&) = delete;
    TKFlag& operator=(const TKFlag&) = delete;

    int Set(int32_t bits) { return tk_flag_set(&m_flag, bits); }
    int Clear(int32_t mask) { return tk_flag_clear(&m_flag, mask); }
    // Waits until a bit is set; 0 with the word in `value`.
    int Wait(int32_t& value) { return tk_flag_wait(&m_flag, &value); }

private:
    tk_flag m_flag;
};
