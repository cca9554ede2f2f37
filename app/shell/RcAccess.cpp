#include "app/shell/RcAccess.h"

#include "app/resources/ProgramStrings.h"
#include "app/shell/CmdProcText.h"
#include "app/shell/RcModule.h"
#include "app/shell/VykCmdProcIF.h"
#include "app/util/C42Log.h"
#include "app/util/StringLookup.h"
#include "app/util/Unicode.h"
#include "platform/loader/SharedLibrary.h"

#include <cstring>
#include <optional>

namespace {

constexpr const char* kDataLibrary = "VykRc-Data.dll";
constexpr uint32_t kDetailResource = 2;

using FindBlock = int (*)(int32_t, const void**, uint32_t*);

// The data library's folder: the TWAIN data-source folder in TWAIN mode, else the program's.
std::filesystem::path dataLibraryFolder()
{
    VykCmdProcIF* cmdProc = GetVykCmdProc();
    if (cmdProc->IsTwainMode())
        return cmdProc->GetTwainFolder();
    return vyk::platform::programFolder();
}

vyk::platform::SharedLibrary loadDataLibrary(const std::filesystem::path& folder)
{
    if (folder.empty() || !folder.is_absolute())
        return {};
    return vyk::platform::SharedLibrary::openIn(folder, vyk::platform::linuxLibraryFileName(kDataLibrary));
}

// Block `id` of a loaded data library: 1 found, 0 missing or empty, -1 sized but without data.
int findBlock(const vyk::platform::SharedLibrary& library, int id, const void*& data, uint32_t& size)
{
    auto find = reinterpret_cast<FindBlock>(library.symbol("VykRcData_Find"));
    data = nullptr;
    size = 0;
    if (!find || !find(id, &data, &size) || size == 0)
        return 0;
    return data ? 1 : -1;
}

} // namespace

void LoadRcString(int id, const void* module, std::string& out)
{
    const auto* rc = module ? static_cast<const RcModule*>(module) : CurrentRcModule();
    if (rc) {
        out = rc->String(id);
        if (!out.empty())
            return;
    }
    const char* text = ProgramString(id);
    out = text ? text : "";
}

void InstallRcStringLookup()
{
    SetStringLookup([](int id) -> std::optional<std::string> {
        std::string text;
        LoadRcString(id, nullptr, text);
        if (text.empty())
            return std::nullopt;
        return text;
    });
}

bool GetRcData(int id, std::unique_ptr<uint8_t[]>& buffer, uint32_t& length)
{
    return GetRcDataFrom(dataLibraryFolder(), id, buffer, length);
}

bool GetRcText(int index, int languageCode, std::string& out)
{
    return GetRcTextFrom(dataLibraryFolder(), index, languageCode, out);
}

bool GetRcDataFrom(const std::filesystem::path& folder, int id, std::unique_ptr<uint8_t[]>& buffer, uint32_t& length)
{
    C42Log& log = C42Log::GetInstance();
    const vyk::platform::SharedLibrary library = loadDataLibrary(folder);
    if (!library) {
        log.Write("GetRcData():                  ## could not load 'VykRc-Data.dll' ##", LOG_INFO,
                  C42Log::kAllDetailBits);
        return false;
    }
    const void* data = nullptr;
    uint32_t size = 0;
    const int found = findBlock(library, id, data, size);
    if (found == 0) {
        log.Write(FormatText("GetRcData():                  ## could not load data (ID: %i) ##", id), LOG_INFO,
                  C42Log::kAllDetailBits);
        return false;
    }
    if (found < 0) {
        log.Write(FormatText("GetRcData():                  ## could not lock resource (ID: %i) ##", id), LOG_INFO,
                  C42Log::kAllDetailBits);
        return false;
    }
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[size]);
    if (!copy)
        return false;
    std::memcpy(copy.get(), data, size);
    buffer = std::move(copy);
    length = size;
    return true;
}

int RcTextId(int index, int languageCode)
{
    if (index == 3)
        return 20001;
    int base = 0;
    switch (languageCode) {
    case 2:
        base = 20080;
        break;
    case 4:
        base = 20010;
        break;
    case 8:
        base = 20030;
        break;
    case 16:
        base = 20020;
        break;
    case 32:
        base = 20040;
        break;
    case 64:
        base = 20060;
        break;
    case 128:
        base = 20050;
        break;
    case 256:
        base = 20070;
        break;
    default:
        return (index >= 0 && index <= 2) ? 20090 + index : 20090;
    }
    return (index >= 0 && index <= 2) ? base + index : 20001;
}

bool DecodeRcText(const void* data, std::size_t size, std::string& out)
{
    if (size % 2 != 0)
        return false;
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, size);
    if (!text.empty() && text.front() == u'\uFEFF')
        text.erase(0, 1);
    if (const auto stop = text.find(u"$stop$"); stop != std::u16string::npos)
        text.resize(stop);
    out = Utf16ToUtf8(text);
    return true;
}

bool GetRcTextFrom(const std::filesystem::path& folder, int index, int languageCode, std::string& out)
{
    C42Log& log = C42Log::GetInstance();
    const vyk::platform::SharedLibrary library = loadDataLibrary(folder);
    if (!library)
        // The program itself holds no text blocks, so the fallback finds none.
        log.Write("GetRcText():                  could not load 'VykRc-Data.dll' => try to use instance resource",
                  LOG_DETAIL, kDetailResource);
    const int id = RcTextId(index, languageCode);
    const void* data = nullptr;
    uint32_t size = 0;
    if (!library || findBlock(library, id, data, size) != 1) {
        log.Write(FormatText("GetRcText(): ## could not load data (ID: %i) ##", id), LOG_INFO, C42Log::kAllDetailBits);
        return false;
    }
    return DecodeRcText(data, size, out);
}

void StrConcat(const char* text, std::string& out, const std::string& base)
{
    out = base + (text ? text : "");
}

void StrCopy(const std::string& source, std::string& out)
{
    out = source;
}

bool LogFileInfoText(C42Log& logger, std::string& out)
{
    if (!logger.IsOpened()) {
        out = "-- log not active --";
        return false;
    }
    out = logger.GetFilePath();
    if (!logger.IsActive())
        out += "\n( -- log not active -- )";
    return true;
}
