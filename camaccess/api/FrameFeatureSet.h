#pragma once

#include "camaccess/api/FrameFeatureRecord.h"
#include "camaccess/api/Lumbrix.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vyk::lumbrix {

// A camera's frame features: which features it has, their ranges and field masks, its 40
// sets of values as read from the camera, and the changes being written to one set. Results
// are the library's codes (driver results through the driver map).
class FrameFeatureSet {
public:
    static constexpr int kMaxFeatures = 60;
    static constexpr int kSets = 40;
    static constexpr int kQueryPiece = 44;
    static constexpr int kSetPiece = 11;

    std::int32_t Init(std::uint32_t idLo, std::uint32_t idHi);
    std::int32_t ReadSet(std::int32_t index, FrameFeatureRecord* record);
    std::int32_t WriteSet(std::int32_t index, const FrameFeatureRecord* record);
    std::int32_t Commit();
    void GetFeatureList(LumxFeatureListEntry* list, std::int32_t capacity, std::int32_t* count) const;
    void ToAcqControl(const FrameFeatureRecord& record, LumxAcqControl& control) const;
    // 1 when the entry's type does not go with the record's entry of the same signal.
    std::int32_t ApplySignal(const std::uint32_t (&entry)[7], FrameFeatureRecord& record) const;
    // What Fill takes besides the acquisition record: values the frame set-up computed.
    struct FillInputs {
        std::int32_t cameraType;
        std::int32_t exposure;
        std::int32_t firstExtra;
        std::int32_t secondExtra;
        std::int32_t x, y, width, height;  // frame window
        std::uint32_t setFlags;            // the set's flag word
        std::int32_t gain1, gain2;
        std::int32_t word44;
        bool forcedTrigger;
        std::int32_t subMode;
        std::array<std::int32_t, 5> words80;  // bytes 80 to 96
        std::int32_t word984, word280, word24, word116;
        // Binning of the acquisition mode (from the frame set-up): horizontal and vertical
        // factors, the words of bytes 48 and 52 and the mode's factor (0 none).
        std::int32_t modeBinX, modeBinY, modeWord48, modeWord52, modeFactor;
    };
    // A record for a frame of an acquisition; fields not named keep their values.
    void Fill(const LumxAcquisitionParameters& acquisition, const FillInputs& in, FrameFeatureRecord& record) const;

    // Marks every set as not read from the camera.
    void ForgetSets() { m_loaded.fill(false); }

    // Which of the requested binning factors the camera cannot do (bit 0 horizontal, bit 1
    // vertical; the three- and four-bit checks add the remainder fields of features 76, 77).
    std::int32_t CanBin(std::int32_t horizontal, std::int32_t vertical) const;
    std::int32_t CanBin3(std::int32_t horizontal, std::int32_t remainder, std::int32_t vertical) const;
    std::int32_t CanBin4(std::int32_t horizontal, std::int32_t hRemainder, std::int32_t vertical,
                         std::int32_t vRemainder) const;

    // Type-20 exposure timing over the nine-row table.
    static std::int32_t StartOffset(std::int64_t a, std::int64_t b, std::int32_t row, std::int64_t* offset);
    static std::int32_t QuantisedValue(std::int64_t value, std::int64_t offset, std::int64_t c, std::int32_t row,
                                       std::int64_t* result);

    std::int32_t FeatureCount() const { return m_nFeatures; }
    std::int32_t SignalCount() const { return m_nSignals; }
    std::int32_t ConfigWord(int i) const { return m_configWords[static_cast<std::size_t>(i)]; }
    // Position of a feature in the camera's list, -1 when it has none.
    int Position(std::int32_t id) const;
    std::int32_t Mask(std::int32_t id) const;
    bool CanHalveVertically() const { return m_bHalveVertical; }
    const FrameFeatureRecord& DefaultRecord() const { return m_default; }
    std::size_t PendingChanges() const { return m_changes.size(); }

    // The value limited to a feature's range (exposed for the tests of the field rules).
    std::uint32_t Limit(int position, std::uint32_t value) const;

private:
    struct Change {
        std::int32_t id;
        std::int32_t value;
    };
    std::int32_t Query(std::int32_t selector, std::vector<std::int32_t>& values, int piece) const;
    std::int32_t LoadSet(std::int32_t index);
    std::vector<int> OrderedPositions() const;

    std::uint32_t m_idLo = 0;
    std::uint32_t m_idHi = 0;
    std::int32_t m_nFeatures = 0;
    std::int32_t m_nSignals = 0;
    std::array<std::int32_t, kMaxFeatures> m_ids{};
    std::array<std::int32_t, kMaxFeatures> m_min{};
    std::array<std::int32_t, kMaxFeatures> m_max{};
    std::array<std::int32_t, kMaxFeatures> m_mask{};
    std::array<std::array<std::int32_t, kMaxFeatures>, kSets> m_values{};
    std::array<bool, kSets> m_loaded{};
    // First word; word for the last piece of a commit; word for the other pieces.
    std::array<std::int32_t, 3> m_configWords{0, 1, 0};
    bool m_bHalveVertical = false;
    FrameFeatureRecord m_default;
    std::array<std::int32_t, kMaxFeatures> m_staging{};
    std::int32_t m_nChangeSet = 0;
    std::vector<Change> m_changes;
};

}  // namespace vyk::lumbrix
