#pragma once

// The black and white references that a USB camera keeps (function 0x40): the 32-byte command
// records, the result codes of their failures and the layout of the client's reference buffer:
// [host block, for colour cameras with host processing][u32 size][u32 tag][camera bytes].

#include <array>
#include <cstdint>
#include <span>

namespace vyk::driver {

using UsbReferenceCommand = std::array<uint8_t, 32>;

inline constexpr uint32_t kComputeBlack = 0x20000002;
inline constexpr uint32_t kReadBlack = 0x40000002;
inline constexpr uint32_t kWriteBlack = 0x80000002;
inline constexpr uint32_t kComputeWhite = 0x20000004;
inline constexpr uint32_t kReadWhite = 0x40000004;
inline constexpr uint32_t kWriteWhite = 0x80000004;
inline constexpr uint32_t kBlackTag = 0x424C434B;
inline constexpr uint32_t kWhiteTag = 0x57485445;
// The correction switch of an acquisition: {0x10000001, 8 black + 4 white} or {1}.
inline constexpr uint32_t kCorrectionOn = 0x10000001;
inline constexpr uint32_t kCorrectionOff = 1;

// {command, second word, third word, zeros}.
UsbReferenceCommand MakeUsbReferenceCommand(uint32_t command, uint32_t second = 0, uint32_t third = 0);
// The size a read answer carries at offset 12.
uint32_t UsbReferenceAnswerSize(std::span<const uint8_t> answer);

// Failures of the library: black 1623 -> 12; white 1620 -> 39, 1623 -> 13, 1624 -> 14; else 31.
int32_t UsbBlackReferenceError(uint32_t libraryError);
int32_t UsbWhiteReferenceError(uint32_t libraryError);

// The length a client provides for a reference: the sensor's 16-bit samples and 2048 bytes,
// and the host block before them.
uint32_t UsbReferenceLength(uint32_t width, uint32_t height, uint32_t hostBlock);
// The most camera bytes that a buffer of the camera part of that length can hold behind its
// size and tag words.
uint32_t UsbReferenceCapacity(uint32_t width, uint32_t height);

}  // namespace vyk::driver
