/*
 * Reverses the bytes of 16-bit words, 32-bit integers and doubles in place, all through one
 * template sized by the type.
 */
#include "imaging/base/EndianConvertierung.h"

#include <algorithm>
#include <cstring>

namespace {

template <class T>
void ReverseBytes(T& value)
{
    unsigned char bytes[sizeof(T)];
    // Copying through a byte array keeps clear of the aliasing rules; 0x1234 becomes 0x3412.
    std::memcpy(bytes, &value, sizeof(T));
    std::reverse(bytes, bytes + sizeof(T));
    std::memcpy(&value, bytes, sizeof(T));
}

}  // namespace

int EndianConvertierungShortVektor(int n, uint16_t* words)
{
    for (int i = 0; i < n; ++i)
        ReverseBytes(words[i]);
    return 1;
}

int EndianConvertierungShort(uint16_t& word)
{
    ReverseBytes(word);
    return 0;
}

int EndianConvertierungLong(int32_t& word)
{
    ReverseBytes(word);
    return 0;
}

int EndianConvertierungDouble(double& value)
{
    ReverseBytes(value);
    return 0;
}
