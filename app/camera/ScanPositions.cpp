#include "app/camera/ScanPositions.h"

#include "app/util/C42Log.h"
#include "app/util/FileChecks.h"
#include "platform/files/ReplaceFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr std::size_t kFileSize = 258;
constexpr std::size_t kFileDatesAt = 138;
constexpr int kDateSlots = 5;
constexpr std::size_t kDatesAt = 192;
constexpr int kBadArgument = 2;

// The date words are kept for five slots; the 36-shot set uses the fifth.
int DateSlot(int set) { return set == 3 ? 4 : set; }

uint32_t ReadWord(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }

void PutWord(uint8_t* at, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(word >> (8 * i));
}

// Where each set starts in the file: its state, then its pairs.
constexpr std::size_t kFileStateAt[ScanPosRecord::kSetCount] = {4, 13, 32, 65};

} // namespace

int ScanSetOfFlag(int flag)
{
    for (int set = 0; set < ScanPosRecord::kSetCount; ++set)
        if (flag == 1 << set)
            return set;
    return -1;
}

ScanPosRecord::ScanPosRecord()
{
    for (int set = 0; set < kSetCount; ++set)
        SetState(set, kNone);
}

uint16_t ScanPosRecord::IdWord(int which) const
{
    return static_cast<uint16_t>(bytes_[2 * which] | bytes_[2 * which + 1] << 8);
}

void ScanPosRecord::SetIdWord(int which, uint16_t word)
{
    bytes_[2 * which] = static_cast<uint8_t>(word);
    bytes_[2 * which + 1] = static_cast<uint8_t>(word >> 8);
}

int32_t ScanPosRecord::DateWord(int field, int set) const
{
    return static_cast<int32_t>(ReadWord(&bytes_[kDatesAt + 4 * (kDateSlots * field + DateSlot(set))]));
}

void ScanPosRecord::SetDateWord(int field, int set, int32_t value)
{
    PutWord(&bytes_[kDatesAt + 4 * (kDateSlots * field + DateSlot(set))], static_cast<uint32_t>(value));
}

bool ReadScanPos(const std::string& path, ScanPosRecord& record, int setFlags)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        C42Log::GetInstance().Write("ReadScanPos():                open file failed (scanner pos data): '" + path +
                                        "' (=> fabric calibration data will be used)",
                                    LOG_INFO, C42Log::kAllDetailBits);
        return false;
    }
    std::vector<uint8_t> file(kFileSize);
    in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    const auto shortRead = [] {
        C42Log::GetInstance().Write("ReadScanPos():                 ## error reading scanner pos data (=> fabric "
                                    "calibration data will be used) ##",
                                    LOG_ERROR, C42Log::kAllDetailBits);
        return false;
    };
    if (got < 4)
        return shortRead();
    const uint16_t id[2] = {static_cast<uint16_t>(file[0] | file[1] << 8), static_cast<uint16_t>(file[2] | file[3] << 8)};
    if (setFlags != -1 && (id[0] != record.IdWord(0) || id[1] != record.IdWord(1)))
        return false;
    if (got < kFileSize)
        return shortRead();
    if (setFlags == -1) {
        record.SetIdWord(0, id[0]);
        record.SetIdWord(1, id[1]);
    }
    for (int set = 0; set < ScanPosRecord::kSetCount; ++set) {
        if ((setFlags & (1 << set)) == 0)
            continue;
        const uint8_t* at = &file[kFileStateAt[set]];
        record.SetState(set, at[0]);
        std::copy_n(at + 1, record.Pairs(set).size(), record.Pairs(set).begin());
        for (int field = 0; field < ScanPosRecord::kDateFields; ++field) {
            const uint8_t* word = &file[kFileDatesAt + 4 * (ScanPosRecord::kDateFields * DateSlot(set) + field)];
            record.SetDateWord(field, set, static_cast<int32_t>(ReadWord(word)));
        }
    }
    return true;
}

bool WriteScanPosFile(const ScanPosRecord& record, const std::string& path)
{
    std::vector<uint8_t> file(kFileSize);
    for (int which = 0; which < 2; ++which) {
        file[2 * which] = static_cast<uint8_t>(record.IdWord(which));
        file[2 * which + 1] = static_cast<uint8_t>(record.IdWord(which) >> 8);
    }
    for (int set = 0; set < ScanPosRecord::kSetCount; ++set) {
        file[kFileStateAt[set]] = record.State(set);
        std::ranges::copy(record.Pairs(set), &file[kFileStateAt[set] + 1]);
    }
    for (int slot = 0; slot < kDateSlots; ++slot) {
        for (int field = 0; field < ScanPosRecord::kDateFields; ++field) {
            const int set = slot == 4 ? 3 : slot;
            // The fourth slot belongs to no set and stays zero.
            const int32_t value = slot == 3 ? 0 : record.DateWord(field, set);
            PutWord(&file[kFileDatesAt + 4 * (ScanPosRecord::kDateFields * slot + field)], static_cast<uint32_t>(value));
        }
    }
    const bool existed = std::filesystem::exists(path);
    const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
    if (!vyk::platform::replaceFile(path, path + "~", bytes))
        return false;
    if (!existed)
        GrantFileAccess(path);
    return true;
}

bool MergeUserScanPos(ScanPosRecord& inUse, const ScanPosRecord& user, int setFlags, int& lastError)
{
    lastError = 0;
    if (user.IdWord(0) != inUse.IdWord(0) || user.IdWord(1) != inUse.IdWord(1)) {
        lastError = kBadArgument;
        return false;
    }
    for (int set = 0; set < ScanPosRecord::kSetCount; ++set) {
        if ((setFlags & (1 << set)) == 0 || user.State(set) != ScanPosRecord::kCalibrated)
            continue;
        inUse.SetState(set, ScanPosRecord::kCalibrated);
        std::ranges::copy(user.Pairs(set), inUse.Pairs(set).begin());
    }
    return true;
}

bool GetScanSetDate(int setFlag, RefFileStatus& out, const ScanPosRecord& user, int& lastError)
{
    lastError = 0;
    const int set = ScanSetOfFlag(setFlag);
    if (set < 0) {
        lastError = kBadArgument;
        return false;
    }
    out.Clear();
    if (user.State(set) == ScanPosRecord::kCalibrated) {
        out.year = user.DateWord(0, set);
        out.month = user.DateWord(1, set);
        out.day = user.DateWord(2, set);
        out.hour = user.DateWord(3, set);
        out.minute = user.DateWord(4, set);
        out.second = user.DateWord(5, set);
    }
    return true;
}
