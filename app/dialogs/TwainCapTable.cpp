#include "app/dialogs/TwainCapTable.h"

#include "app/dialogs/TwainContainers.h"
#include "app/util/C42Log.h"
#include "platform/debug/DebugOutput.h"
#include "platform/twain/GlobalMemory.h"

#include <cstring>
#include <string>

namespace tw = vyk::platform::twain;
using namespace vyk::platform::twain;

namespace {

constexpr std::uint32_t kCapLogBits = 0x2000;
constexpr TW_INT32 kAll = 0x1F;
constexpr TW_INT32 kGetOnly = 0x0D;
constexpr TW_UINT16 kBitDepthRows = 0x9000;
constexpr std::size_t kPixelTypeRow = 25;

// A row as it is built: values given as numbers of the row's item type (a string or a frame
// row gives them apart). `sharesRow` >= 0 names the row whose values it reports.
struct RowSpec {
    TW_UINT16 cap;
    TW_UINT16 itemType;
    TW_UINT16 container;
    TW_INT32 flags;
    std::vector<double> allowed;
    double defaultValue;
    int sharesRow = -1;
};

const std::vector<TW_UINT16>& supportedCaps()
{
    static const std::vector<TW_UINT16> caps = {
        CAP_SUPPORTEDCAPS, CAP_FEEDERENABLED, ICAP_XFERMECH, ICAP_PIXELFLAVOR, ICAP_PLANARCHUNKY, ICAP_COMPRESSION,
        ICAP_PHYSICALWIDTH, ICAP_PHYSICALHEIGHT, ICAP_MINIMUMHEIGHT, ICAP_MINIMUMWIDTH, ICAP_UNITS, CAP_DEVICEONLINE,
        CAP_AUTOFEED, CAP_FEEDERLOADED, ICAP_AUTOBRIGHT, ICAP_BRIGHTNESS, ICAP_CONTRAST, ICAP_HIGHLIGHT,
        ICAP_ORIENTATION, ICAP_SHADOW, ICAP_XSCALING, ICAP_YSCALING, ICAP_PIXELTYPE, ICAP_BITDEPTH,
        ICAP_BITDEPTHREDUCTION, ICAP_BITORDER, ICAP_HALFTONES, ICAP_THRESHOLD, ICAP_FRAMES, ICAP_MAXFRAMES,
        ICAP_SUPPORTEDSIZES, ICAP_XNATIVERESOLUTION, ICAP_YNATIVERESOLUTION, ICAP_XRESOLUTION, ICAP_YRESOLUTION,
        CAP_XFERCOUNT, ICAP_IMAGEFILEFORMAT, ICAP_UNDEFINEDIMAGESIZE, CAP_INDICATORS, CAP_UICONTROLLABLE};
    return caps;
}

std::vector<double> transferCounts()
{
    std::vector<double> counts{-1};
    for (int i = 1; i <= 25; ++i)
        counts.push_back(i);
    return counts;
}

const std::vector<RowSpec>& rowSpecs()
{
    static const std::vector<RowSpec> rows = {
        {CAP_SUPPORTEDCAPS, TWTY_UINT16, TWON_ARRAY, kGetOnly, {}, 0},
        {CAP_FEEDERENABLED, TWTY_BOOL, TWON_ONEVALUE, kAll, {1}, 0},
        {ICAP_PIXELFLAVOR, TWTY_UINT16, TWON_ENUMERATION, kAll, {TWPF_CHOCOLATE, TWPF_VANILLA}, TWPF_CHOCOLATE},
        {ICAP_XFERMECH, TWTY_UINT16, TWON_ENUMERATION, kAll, {TWSX_NATIVE, TWSX_FILE, TWSX_MEMORY}, TWSX_NATIVE},
        {ICAP_PLANARCHUNKY, TWTY_UINT16, TWON_ENUMERATION, kGetOnly, {TWPC_CHUNKY, TWPC_PLANAR}, TWPC_CHUNKY},
        {ICAP_COMPRESSION, TWTY_UINT16, TWON_ENUMERATION, kAll, {TWCP_NONE}, TWCP_NONE},
        {ICAP_MINIMUMWIDTH, TWTY_FIX32, TWON_ONEVALUE, kGetOnly, {1.0}, 1.0},
        {ICAP_MINIMUMHEIGHT, TWTY_FIX32, TWON_ONEVALUE, kGetOnly, {1.0}, 1.0},
        {ICAP_PHYSICALWIDTH, TWTY_FIX32, TWON_ONEVALUE, kGetOnly, {8.5}, 8.5},
        {ICAP_PHYSICALHEIGHT, TWTY_FIX32, TWON_ONEVALUE, kGetOnly, {11.0}, 11.0},
        {ICAP_UNITS, TWTY_UINT16, TWON_ENUMERATION, kAll, {TWUN_INCHES, TWUN_CENTIMETERS, TWUN_PIXELS}, TWUN_INCHES},
        {CAP_DEVICEONLINE, TWTY_BOOL, TWON_ONEVALUE, kGetOnly, {1, 0}, 1},
        {CAP_AUTOFEED, TWTY_BOOL, TWON_ONEVALUE, kGetOnly, {1, 0}, 0},
        {CAP_FEEDERLOADED, TWTY_BOOL, TWON_ONEVALUE, kGetOnly, {0, 1}, 0},
        {ICAP_AUTOBRIGHT, TWTY_BOOL, TWON_ONEVALUE, kAll, {1, 0}, 0},
        {ICAP_BRIGHTNESS, TWTY_FIX32, TWON_RANGE, kAll, {-1000.0, 1000.0, 1000.0}, 0.0},
        {ICAP_CONTRAST, TWTY_FIX32, TWON_RANGE, kAll, {-1000.0, 1000.0, 1000.0}, 0.0},
        {ICAP_HIGHLIGHT, TWTY_FIX32, TWON_RANGE, kAll, {0.0, 255.0, 1.0}, 128.0},
        {ICAP_ORIENTATION, TWTY_UINT16, TWON_ENUMERATION, kAll, {TWOR_ROT0, TWOR_ROT90, TWOR_ROT180, TWOR_ROT270},
         TWOR_ROT0},
        {ICAP_SHADOW, TWTY_FIX32, TWON_RANGE, kAll, {0.0, 255.0, 1.0}, 128.0},
        {ICAP_XSCALING, TWTY_FIX32, TWON_ENUMERATION, kAll, {100.0}, 100.0},
        {ICAP_YSCALING, TWTY_FIX32, TWON_ENUMERATION, kAll, {}, 0, 20},
        {kBitDepthRows + TWPT_BW, TWTY_UINT16, TWON_ENUMERATION, kAll, {1}, 1},
        {kBitDepthRows + TWPT_GRAY, TWTY_UINT16, TWON_ENUMERATION, kAll, {8}, 8},
        {kBitDepthRows + TWPT_RGB, TWTY_UINT16, TWON_ENUMERATION, kAll, {24}, 24},
        {ICAP_PIXELTYPE, TWTY_UINT16, TWON_ENUMERATION, kAll, {TWPT_BW, TWPT_GRAY, TWPT_RGB}, TWPT_RGB},
        {ICAP_BITDEPTHREDUCTION, TWTY_UINT16, TWON_ENUMERATION, kAll, {TWBR_THRESHOLD, TWBR_HALFTONE, TWBR_DIFFUSION},
         TWBR_THRESHOLD},
        {ICAP_BITORDER, TWTY_UINT16, TWON_ENUMERATION, kGetOnly, {TWBO_MSBFIRST, TWBO_LSBFIRST}, TWBO_MSBFIRST},
        {ICAP_THRESHOLD, TWTY_FIX32, TWON_RANGE, kAll, {0.0, 255.0, 1.0, 0.0, 0.0}, 128.0},
        {ICAP_HALFTONES, TWTY_STR32, TWON_ENUMERATION, kAll, {}, 0},
        {ICAP_FRAMES, TWTY_FRAME, TWON_ONEVALUE, kAll, {}, 0},
        {ICAP_MAXFRAMES, TWTY_UINT16, TWON_ONEVALUE, kGetOnly, {1}, 1},
        {ICAP_SUPPORTEDSIZES, TWTY_UINT16, TWON_ENUMERATION, kAll, {TWSS_USLETTER}, TWSS_USLETTER},
        {ICAP_XNATIVERESOLUTION, TWTY_FIX32, TWON_ONEVALUE, kGetOnly, {100.0}, 100.0},
        {ICAP_YNATIVERESOLUTION, TWTY_FIX32, TWON_ONEVALUE, kGetOnly, {100.0}, 100.0},
        {ICAP_XRESOLUTION, TWTY_FIX32, TWON_ENUMERATION, kAll, {100.0}, 100.0},
        {ICAP_YRESOLUTION, TWTY_FIX32, TWON_ENUMERATION, kAll, {}, 0, 35},
        {CAP_XFERCOUNT, TWTY_INT16, TWON_ONEVALUE, kAll, transferCounts(), -1},
        {ICAP_IMAGEFILEFORMAT, TWTY_UINT16, TWON_ENUMERATION, kAll, {TWFF_TIFF, TWFF_BMP}, TWFF_BMP},
        {ICAP_UNDEFINEDIMAGESIZE, TWTY_BOOL, TWON_ONEVALUE, kAll, {0, 1}, 0},
        {CAP_INDICATORS, TWTY_BOOL, TWON_ONEVALUE, kAll, {1, 0}, 1},
        {CAP_UICONTROLLABLE, TWTY_BOOL, TWON_ONEVALUE, kGetOnly, {1, 0}, 1},
    };
    return rows;
}

void appendNumber(std::vector<std::uint8_t>& out, TW_UINT16 type, double value)
{
    std::uint8_t bytes[4] = {};
    switch (type) {
    case TWTY_FIX32: {
        const auto number = static_cast<float>(value);
        std::memcpy(bytes, &number, 4);
        break;
    }
    case TWTY_INT32:
    case TWTY_UINT32: {
        const auto number = static_cast<std::int32_t>(value);
        std::memcpy(bytes, &number, 4);
        break;
    }
    default: {
        const auto number = static_cast<std::int16_t>(value);
        std::memcpy(bytes, &number, 2);
        break;
    }
    }
    out.insert(out.end(), bytes, bytes + twain_values::CFormSize(type));
}

void appendString(std::vector<std::uint8_t>& out, const char* text)
{
    std::uint8_t field[34] = {};
    std::memcpy(field, text, std::strlen(text));
    out.insert(out.end(), field, field + sizeof field);
}

void capLog(const std::string& text)
{
    C42Log::GetInstance().Write(text, LOG_DETAIL, kCapLogBits);
}

} // namespace

TwainCapTable::TwainCapTable()
{
    const std::vector<RowSpec>& specs = rowSpecs();
    for (int row = 0; row < kRows; ++row) {
        const RowSpec& spec = specs[static_cast<std::size_t>(row)];
        if (spec.sharesRow >= 0)
            continue;
        Values& values = storage_[static_cast<std::size_t>(row)];
        std::vector<std::uint8_t> allowed;
        std::vector<std::uint8_t> one;
        if (spec.cap == CAP_SUPPORTEDCAPS) {
            for (const TW_UINT16 cap : supportedCaps())
                appendNumber(allowed, spec.itemType, cap);
            const auto count = static_cast<TW_INT32>(supportedCaps().size());
            values = {{count, allowed}, {count, allowed}, {count, allowed}};
            continue;
        }
        TW_INT32 count = static_cast<TW_INT32>(spec.allowed.size());
        if (spec.cap == ICAP_HALFTONES) {
            appendString(allowed, "FLOYD/STEINBURG");
            appendString(allowed, "ORDERED");
            appendString(one, "FLOYD/STEINBURG");
            count = 2;
        } else if (spec.cap == ICAP_FRAMES) {
            const float frame[4] = {0.0F, 0.0F, 8.5F, 11.0F};
            allowed.assign(reinterpret_cast<const std::uint8_t*>(frame), reinterpret_cast<const std::uint8_t*>(frame) + 16);
            one = allowed;
            count = 1;
        } else {
            for (const double value : spec.allowed)
                appendNumber(allowed, spec.itemType, value);
            appendNumber(one, spec.itemType, spec.defaultValue);
        }
        values = {{count, allowed}, {1, one}, {1, one}};
    }
}

void TwainCapTable::Initialize()
{
    const std::vector<RowSpec>& specs = rowSpecs();
    for (int row = 0; row < kRows; ++row) {
        const RowSpec& spec = specs[static_cast<std::size_t>(row)];
        const int store = spec.sharesRow >= 0 ? spec.sharesRow : row;
        const TW_UINT16 currentContainer = spec.cap == CAP_SUPPORTEDCAPS ? TWON_ARRAY : TWON_ONEVALUE;
        rows_[static_cast<std::size_t>(row)] = {spec.cap, spec.itemType, spec.container, currentContainer, spec.flags,
                                                &storage_[static_cast<std::size_t>(store)]};
    }
    vyk::platform::debugOutput("InitializeCaps: initialized 41 capabilities.\n");
}

void TwainCapTable::Clear()
{
    rows_.fill(Entry{});
}

TW_UINT16 TwainCapTable::CurrentPixelType() const
{
    const Values& values = storage_[kPixelTypeRow];
    TW_UINT16 type = 0;
    std::memcpy(&type, values.current.bytes.data(), sizeof type);
    return type;
}

const TwainCapTable::Entry* TwainCapTable::Find(TW_UINT16 cap) const
{
    for (const Entry& entry : rows_) {
        if (entry.cap == 0)
            return nullptr;
        if (entry.cap == cap)
            return &entry;
    }
    return nullptr;
}

TW_UINT16 TwainCapTable::Handle(TW_UINT16 msg, TW_CAPABILITY& capability, const TW_IDENTITY& client,
                                TW_UINT16& conditionCode)
{
    conditionCode = TWCC_CAPUNSUPPORTED;
    const TW_UINT16 cap = capability.Cap == ICAP_BITDEPTH ? static_cast<TW_UINT16>(kBitDepthRows + CurrentPixelType())
                                                         : capability.Cap;
    TW_UINT16 result = TWRC_FAILURE;
    if (const Entry* entry = Find(cap))
        result = Operate(msg, *entry, capability, conditionCode);
    if (client.ProtocolMajor <= 1 && client.ProtocolMinor <= 5 && conditionCode > TWCC_BADDEST)
        conditionCode = TWCC_BADCAP;
    capLog("-- TWAIN: HandleCapMessage: " + std::to_string(conditionCode) + " ");
    return result;
}

TW_UINT16 TwainCapTable::Operate(TW_UINT16 msg, const Entry& entry, TW_CAPABILITY& capability, TW_UINT16& conditionCode)
{
    TW_INT32 needed = 0;
    switch (msg) {
    case MSG_GET:
        needed = TWQC_GET;
        break;
    case MSG_GETCURRENT:
        needed = TWQC_GETCURRENT;
        break;
    case MSG_GETDEFAULT:
        needed = TWQC_GETDEFAULT;
        break;
    case MSG_SET:
        needed = TWQC_SET;
        break;
    case MSG_RESET:
        needed = TWQC_RESET;
        break;
    case MSG_QUERYSUPPORT: {
        const auto flags = static_cast<std::uint32_t>(entry.flags);
        capability.hContainer = twain_values::MakeOneValue(TWTY_UINT32, reinterpret_cast<const std::uint8_t*>(&flags));
        if (!capability.hContainer) {
            conditionCode = TWCC_LOWMEMORY;
            return TWRC_FAILURE;
        }
        capability.ConType = TWON_ONEVALUE;
        conditionCode = TWCC_SUCCESS;
        return TWRC_SUCCESS;
    }
    default:
        return TWRC_FAILURE;
    }
    if ((entry.flags & needed) == 0) {
        conditionCode = TWCC_CAPBADOPERATION;
        return TWRC_FAILURE;
    }
    Values& values = *entry.values;
    switch (msg) {
    case MSG_GET:
        // A one-value answers the current value, the other containers the allowed list.
        return Answer(entry.getContainer, entry, entry.getContainer == TWON_ONEVALUE ? values.current : values.allowed,
                      capability, conditionCode);
    case MSG_GETCURRENT:
        return Answer(entry.currentContainer, entry, values.current, capability, conditionCode);
    case MSG_GETDEFAULT:
        return Answer(entry.currentContainer, entry, values.defaults, capability, conditionCode);
    case MSG_RESET:
        values.current = values.defaults;
        return Answer(entry.currentContainer, entry, values.defaults, capability, conditionCode);
    default:
        return Set(entry, capability, conditionCode);
    }
}

TW_UINT16 TwainCapTable::Answer(TW_UINT16 container, const Entry& entry, const ValueList& list,
                                TW_CAPABILITY& capability, TW_UINT16& conditionCode) const
{
    const Values& values = *entry.values;
    const std::size_t size = twain_values::CFormSize(entry.itemType);
    const auto count = static_cast<std::uint32_t>(list.count);
    // A value's position in the allowed list; the list's length when it is not in it.
    const auto position = [&](const ValueList& one) {
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(values.allowed.count); ++i)
            if (std::memcmp(values.allowed.bytes.data() + i * size, one.bytes.data(), size) == 0)
                return i;
        return static_cast<std::uint32_t>(values.allowed.count);
    };
    TW_HANDLE handle = nullptr;
    switch (container) {
    case TWON_ONEVALUE:
        handle = twain_values::MakeOneValue(entry.itemType, list.bytes.data());
        break;
    case TWON_ENUMERATION:
        handle = twain_values::MakeEnumeration(entry.itemType, values.allowed.bytes, count, position(values.current),
                                               position(values.defaults));
        break;
    case TWON_RANGE:
        handle = twain_values::MakeRange(entry.itemType, values.allowed.bytes.data(), values.defaults.bytes.data(),
                                         values.current.bytes.data());
        break;
    default:
        handle = twain_values::MakeArray(entry.itemType, list.bytes, count);
        break;
    }
    if (!handle) {
        conditionCode = TWCC_LOWMEMORY;
        return TWRC_FAILURE;
    }
    capability.hContainer = handle;
    capability.ConType = container;
    conditionCode = TWCC_SUCCESS;
    return TWRC_SUCCESS;
}

TW_UINT16 TwainCapTable::Set(const Entry& entry, TW_CAPABILITY& capability, TW_UINT16& conditionCode)
{
    conditionCode = TWCC_BADVALUE;
    if (capability.ConType != TWON_ONEVALUE && capability.ConType != TWON_ENUMERATION)
        return TWRC_FAILURE;
    const std::span<std::uint8_t> container = tw::GlobalLock(capability.hContainer);
    std::vector<std::uint8_t> value;
    const bool read = capability.ConType == TWON_ONEVALUE
                          ? twain_values::ReadOneValue(container, entry.itemType, value)
                          : twain_values::ReadEnumerationCurrent(container, entry.itemType, value);
    if (container.data())
        tw::GlobalUnlock(capability.hContainer);
    if (!read)
        return TWRC_FAILURE;
    Values& values = *entry.values;
    const std::size_t size = value.size();
    for (TW_INT32 i = 0; i < values.allowed.count; ++i) {
        if (std::memcmp(values.allowed.bytes.data() + static_cast<std::size_t>(i) * size, value.data(), size) == 0) {
            values.current = {1, value};
            conditionCode = TWCC_SUCCESS;
            return TWRC_SUCCESS;
        }
    }
    return TWRC_FAILURE;
}
