// Sequences of client triplets to the data source in every state, with a recording frame: any
// group, data type and message, data records of any content, containers of any type and size.
//
// Input: records of [kind u8][DAT u16][MSG u16][length u16][length bytes]. Kind 0 and 1 send to
// the control and image groups, 2 to the group in the next byte, 3 hands over a picture of the
// given bytes and reports it ready, 4 sends with another client's identity.
#include "app/dialogs/VykTwnCtrl.h"
#include "app/util/UserPrompt.h"
#include "platform/twain/GlobalMemory.h"
#include "tests/app/dialogs/TwainDoubles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace tw = vyk::platform::twain;

constexpr std::size_t kRecordRoom = 2048;
constexpr std::size_t kMaxMemoryBlock = 1 << 16;

// Files the transfers write go into a folder of this run only.
struct Folder {
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vyk-twain-fuzz-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool has(std::size_t n) const { return size - at >= n; }
    std::uint8_t byte() { return has(1) ? data[at++] : 0; }
    std::uint16_t word()
    {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | (byte() << 8));
    }
};

// Makes the pointers inside a data record ones the client really has: a container of the
// record's remaining bytes, a memory block of the asked length, a file name in the folder.
void fixPointers(tw::TW_UINT16 dat, std::vector<std::uint8_t>& record, std::size_t length,
                 std::vector<std::uint8_t>& block, const std::string& folder)
{
    switch (dat) {
    case tw::DAT_CAPABILITY: {
        auto* capability = reinterpret_cast<tw::TW_CAPABILITY*>(record.data());
        const std::size_t containerSize = length > sizeof *capability ? length - sizeof *capability : 0;
        capability->hContainer = tw::GlobalAllocZeroed(containerSize);
        if (containerSize > 0)
            std::memcpy(tw::GlobalLock(capability->hContainer).data(), record.data() + sizeof *capability, containerSize);
        tw::GlobalUnlock(capability->hContainer);
        break;
    }
    case tw::DAT_IMAGEMEMXFER: {
        auto* xfer = reinterpret_cast<tw::TW_IMAGEMEMXFER*>(record.data());
        xfer->Memory.Length %= kMaxMemoryBlock;
        block.assign(xfer->Memory.Length, 0);
        xfer->Memory.TheMem = block.data();
        break;
    }
    case tw::DAT_USERINTERFACE:
        reinterpret_cast<tw::TW_USERINTERFACE*>(record.data())->hParent = nullptr;
        break;
    case tw::DAT_SETUPFILEXFER: {
        static const char* const names[] = {"/f.bmp", "/f.TIF", "/f.jpg", "/f.xyz", "/none/f.bmp", ""};
        const std::string name = folder + names[record[0] % 6];
        auto* setup = reinterpret_cast<tw::TW_SETUPFILEXFER*>(record.data());
        std::memset(setup->FileName, 0, sizeof setup->FileName);
        std::strncpy(setup->FileName, name.c_str(), sizeof setup->FileName - 1);
        break;
    }
    default:
        break;
    }
}

// A picture of the payload's size bytes and pixels, handed over and reported ready.
void handOver(VykTwnCtrl& source, Reader payload)
{
    const int width = 1 + payload.byte() % 32;
    const int height = 1 + payload.byte() % 32;
    VykImg image;
    if (image.Create(width, height, VykImg::kDib24)) {
        std::uint8_t* bits = image.GetDibBits();
        for (std::uint32_t i = 0; i < image.GetDibBitsSize() && payload.has(1); ++i)
            bits[i] = payload.byte();
        source.SetTransferImage(&image);
    }
    source.NotifyXferReady();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Folder folder;
    static const bool quiet = [] {
        SetPromptHandler([](const PromptRequest&) { return kPromptOk; });
        return true;
    }();
    (void)quiet;

    twain_test::TwainCmdProc cmdProc;
    std::vector<std::string> frameCalls;
    VykTwnCtrl source;
    source.SetCmdProc(&cmdProc);
    source.SetStringSource([](int) { return std::string("text"); });
    source.SetFrameFactory([&frameCalls] { return std::make_unique<twain_test::RecordingFrame>(frameCalls); });
    tw::TW_IDENTITY client{};
    client.Id = 1;
    client.ProtocolMajor = 2;
    tw::TW_IDENTITY stranger = client;
    stranger.Id = 2;

    Reader in{data, size};
    while (in.has(7)) {
        const std::uint8_t kind = in.byte() % 5;
        const tw::TW_UINT32 dg = kind == 1 ? tw::DG_IMAGE : kind == 2 ? in.byte() : tw::DG_CONTROL;
        const tw::TW_UINT16 dat = in.word();
        const tw::TW_UINT16 msg = in.word();
        const std::size_t asked = in.word();
        const std::size_t length = std::min(asked, in.size - in.at);
        const std::uint8_t* payload = data + in.at;
        in.at += length;
        if (kind == 3) {
            handOver(source, Reader{payload, length});
            continue;
        }
        std::vector<std::uint8_t> record(std::max(kRecordRoom, length), 0);
        std::memcpy(record.data(), payload, length);
        std::vector<std::uint8_t> block;
        fixPointers(dat, record, length, block, folder.path);
        tw::TwnTriplet triplet{dg, kind == 4 ? &stranger : &client, 0, dat, msg, length == 0 ? nullptr : record.data(), 0};
        if (dat == tw::DAT_EVENT) {
            const tw::WindowMessage message{nullptr, msg, 0, 0};
            source.ProcessEvent(&message);
        } else {
            source.Process(triplet);
        }
        if (dat == tw::DAT_CAPABILITY)
            tw::GlobalFree(reinterpret_cast<tw::TW_CAPABILITY*>(record.data())->hContainer);
    }
    tw::GlobalFreeAll();
    return 0;
}
