#pragma once

// The USB camera's feature members over the simulated USB library: capability
// records built field by field, scripted answers of camera functions and the
// records the camera was given.

#include "tests/driver/cameras/UsbCameraFixture.h"

#include "driver/cameras/LittleEndian.h"
#include "driver/cameras/UsbFunctionTable.h"

#include <cstring>
#include <initializer_list>
#include <vector>

namespace vyk::driver::test_usb {

// A little-endian record of `size` bytes with fields set by offset.
class Record {
public:
    explicit Record(size_t size) : bytes_(size) {}
    Record& u8(size_t at, uint8_t v)
    {
        bytes_.at(at) = v;
        return *this;
    }
    Record& u16(size_t at, uint16_t v)
    {
        bytes_.at(at + 1);
        le::Put16(bytes_.data() + at, v);
        return *this;
    }
    Record& u32(size_t at, uint32_t v)
    {
        bytes_.at(at + 3);
        le::Put32(bytes_.data() + at, v);
        return *this;
    }
    operator std::vector<uint8_t>() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// The exposure capability of the two ranges {(100, 1000, 10), (2000, 100000,
// 100)}, or others.
inline std::vector<uint8_t> ExposureRanges(std::initializer_list<std::array<uint32_t, 3>> ranges = {
                                               {100, 1000, 10}, {2000, 100000, 100}})
{
    Record caps(4 + 12 * ranges.size());
    caps.u32(0, uint32_t(ranges.size()));
    size_t at = 4;
    for (const auto& r : ranges) {
        caps.u32(at, r[0]).u32(at + 4, r[1]).u32(at + 8, r[2]);
        at += 12;
    }
    return caps;
}

inline constexpr uint16_t kColourSensor = 0xC001;  // type 6
inline constexpr uint16_t kMonoSensor = 0x8001;   // type 7
// The functions of every simulated camera.
inline constexpr uint64_t kSimulatedFunctions = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x100 | 0x400 | 0x2000 |
                                                0x4000 | 0x8000 | 0x10000 | 0x20000 | 0x400000 | 0x1000000 |
                                                usbfn::kOrientation | usbfn::kMultiShot;

class UsbFeatureTest : public UsbCameraTest {
protected:
    using Caps = std::vector<std::pair<uint64_t, std::vector<uint8_t>>>;

    // A camera of type 6 (colour) or 7 (monochrome) with the capabilities set
    // before opening, and without the functions of `without`.
    CamUK& OpenWith(bool colour, const Caps& caps, uint64_t without = 0)
    {
        Plug(colour ? kColourSensor : kMonoSensor);
        uint64_t mask = kSimulatedFunctions;
        for (const auto& entry : caps) {
            mask |= entry.first;
        }
        if ((mask & ~without) != kSimulatedFunctions) {
            Sim<decltype(&::torfexsim_SetFunctions)>("torfexsim_SetFunctions")(0, mask & ~without);
        }
        for (const auto& [id, bytes] : caps) {
            SetCaps(0, id, bytes);
        }
        return Open(colour ? 6 : 7);
    }
    // A new start of the simulator for a second camera in one test.
    void Restart()
    {
        camera_.reset();
        Sim<decltype(&::torfexsim_Reset)>("torfexsim_Reset")();
    }
    // What TorFEX_GetFunction answers for an id.
    void Answer(uint8_t index, uint64_t id, std::vector<uint8_t> bytes)
    {
        Sim<decltype(&::torfexsim_SetAnswer)>("torfexsim_SetAnswer")(index, id, bytes.data(), uint32_t(bytes.size()));
    }
    // Reads of the id answer the record set last again.
    void ClearAnswer(uint8_t index, uint64_t id)
    {
        Sim<decltype(&::torfexsim_SetAnswer)>("torfexsim_SetAnswer")(index, id, nullptr, 0);
    }
    void Levels(uint8_t index, std::vector<uint16_t> levels)
    {
        Sim<decltype(&::torfexsim_ScriptFrameLevels)>("torfexsim_ScriptFrameLevels")(index, levels.data(),
                                                                                     uint32_t(levels.size()));
    }
    // How often TorFEX_SetFunction was called for a function id since the calls
    // were cleared.
    int Writes(uint64_t id)
    {
        const int32_t set =
            Sim<decltype(&::torfexsim_FunctionNumber)>("torfexsim_FunctionNumber")("TorFEX_SetFunction");
        int n = 0;
        for (int32_t i = 0; i < AllCalls(); ++i) {
            TorFexSimCall call{};
            Sim<decltype(&::torfexsim_GetCall)>("torfexsim_GetCall")(i, &call);
            n += call.Function == set && uint32_t(call.Args[0]) == uint32_t(id) &&
                 uint32_t(call.Args[1]) == uint32_t(id >> 32);
        }
        return n;
    }
    // The record the camera was given last for a function id.
    std::vector<uint8_t> Written(uint64_t id, uint32_t size, uint8_t index = 0)
    {
        std::vector<uint8_t> record(size);
        uint32_t length = size;
        usb::TorFEX_GetFunction(uint32_t(id), uint32_t(id >> 32), record.data(), &length, nullptr, 0, nullptr, 0,
                                index);
        return record;
    }
    static uint16_t At16(const std::vector<uint8_t>& record, size_t at) { return le::Get16(record.data() + at); }
    static uint32_t At32(const std::vector<uint8_t>& record, size_t at) { return le::Get32(record.data() + at); }
};

}  // namespace vyk::driver::test_usb
