/*
 * Estimates a correction spline over grey value from the differences between two mirrored column
 * strips of the images. Init picks region and presets and clears the statistics, AddBild adds the
 * row cuts of both strips, and CreateRGBVektoren turns the statistics into one difference and one
 * count vector with an entry per grey block. Schaetzen fits a base spline over the blocks and
 * finer segments over the first ones. Callers may supply the vectors instead of images. The
 * selected pointers alias these vectors, so each resizing has to drop or renew them.
 */
#include "imaging/scan/DualOutputSplineSchaetzung001.h"

#include <algorithm>
#include <cstdint>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"
#include "imaging/scan/CSplineSchaetzung.h"

namespace {

// A spline of degree 3 over m intervals has m + 3 coefficients, which is where this enters the
// size check.
constexpr int kDegree = 3;

}  // namespace

DualOutputSplineSchaetzung001::DualOutputSplineSchaetzung001() : DualOutputSplineSchaetzung001(nullptr, 16383, 4000)
{
}

DualOutputSplineSchaetzung001::DualOutputSplineSchaetzung001(VektorMatrixAlgorithmenInterface* vm, int maxGrey,
                                                             int cutCapacity)
    : maxGrey_(maxGrey), cutCapacity_(std::max(cutCapacity, 0)), statistik_(16383), vm_(vm)
{
    const int a[] = {32, 16, 8, 4, 2};
    const int b[] = {128, 64, 32, 16, 8};
    for (int j = 0; j < 5; ++j) {
        a_[j] = a[j];
        b_[j] = b[j];
        c_[j] = 1;
    }
    // A facade passed in is only pointed to and must outlive the estimator; one made here is owned
    // by ownVm_.
    if (vm_ == nullptr) {
        ownVm_.reset(CreateVektorMatrixAlgorithmenInterface(maxGrey));
        vm_ = ownVm_.get();
    }
    // The cut buffers are sized once and reused for each image, so cutCapacity_ is also the limit
    // given to the extraction.
    for (int c = 0; c < 4; ++c) {
        cutValues_[c].assign(static_cast<std::size_t>(cutCapacity_), 0);
        cutRows_[c].assign(static_cast<std::size_t>(cutCapacity_), 0);
    }
    CreateDiffLenVektoren(BlockCount());
}

DualOutputSplineSchaetzung001::~DualOutputSplineSchaetzung001() = default;

// (K / 2 + G) / K blocks; none for a block width below 1.
int DualOutputSplineSchaetzung001::BlockCount() const
{
    if (blockWidth_ < 1 || maxGrey_ < 0)
        return 0;
    // Rounds to the nearest block count: width 16 and largest grey value 16383 give (8 + 16383) /
    // 16 = 1024. The 64-bit sum cannot overflow.
    return static_cast<int>((static_cast<int64_t>(blockWidth_) / 2 + maxGrey_) / blockWidth_);
}

int DualOutputSplineSchaetzung001::Init()
{
    regionOffset_ = 0;
    // Only region type 0 and calibration types 0 to 2 load presets, overwriting what the setters
    // stored. Other types keep the caller's values.
    if (messbereichTyp_ == 0)
        InitK7MessbereichParameter00();
    switch (kalibrierTyp_) {
    case 0:
        InitRampenbildSchaetzParameter00();
        break;
    case 1:
        InitPunktbildSchaetzParameter00();
        break;
    case 2:
        InitPunktbildSchaetzParameter01();
        break;
    default:
        break;
    }
    statistik_.InitDiff(maxGrey_);
    statistik_.UpdateDiff();
    // From here on the statistics are the source again, even if vectors had been supplied before.
    diffsGiven_ = false;
    countsGiven_ = false;
    return 0;
}

int DualOutputSplineSchaetzung001::Init(int width, int count, int* columns)
{
    // Has to come first, since it may replace the region and sets the offset back to 0.
    Init();
    return BerechneMessbereichOffset(width, count, columns);
}

// Both strips inside an image of that width: the left one at columns first − o .. last − o, its
// mirror at W − last + o .. W − first + o.
bool DualOutputSplineSchaetzung001::StreifenImBild(int width, int offset) const
{
    const int64_t first = region_.firstCol;
    const int64_t last = region_.lastCol;
    // At width 5280 the columns 2582 .. 2632 have their mirror at 2648 .. 2698. Offset o moves the
    // left strip to the left and the mirror to the right by the same amount. The last condition
    // requires first − o to be at least 1.
    return first <= last && first - offset >= 0 && last - offset < width && width - last + offset >= 0 &&
           width - first + offset < width;
}

// Finds an offset at which neither strip contains one of the listed columns. On failure it returns
// 1 and leaves regionOffset_ unchanged.
int DualOutputSplineSchaetzung001::BerechneMessbereichOffset(int width, int count, int* columns)
{
    const int64_t first = region_.firstCol;
    const int64_t last = region_.lastCol;
    int64_t offset = 0;
    for (;;) {
        int64_t needed = offset;
        // Each round looks for the largest move asked for by any listed column inside a strip. The
        // move may run into another listed column, so the search repeats until a round finds none.
        // A null list counts as empty.
        for (int i = 0; i < count && columns != nullptr; ++i) {
            const int64_t c = columns[i];
            // The strip then ends two columns before the hit: last 2632 and column 2600 ask for
            // 34, and 2632 − 34 = 2598.
            if (c >= first - offset && c <= last - offset)
                needed = std::max(needed, last - c + 2);
            // The mirrored case starts two columns behind the hit: width 5280, last 2632 and
            // column 2660 ask for 14, which moves the start from 2648 to 2662.
            if (c >= width - last + offset && c <= width - first + offset)
                needed = std::max(needed, c + last - width + 2);
        }
        if (needed <= offset)
            break;
        offset = needed;
        // Each round moves the strips left; once they leave the image no offset serves.
        if (offset > first)
            return 1;
    }
    // Still needed when nothing was hit, for a region that is reversed or does not fit the image
    // width.
    if (!StreifenImBild(width, static_cast<int>(offset)))
        return 1;
    regionOffset_ = static_cast<int>(offset);
    return 0;
}

int DualOutputSplineSchaetzung001::AddBild(int phase, CI2Matrix* image)
{
    // The width is checked for each image, because the offset may have been found for another
    // width or not at all.
    if (image == nullptr || image->data == nullptr || vm_ == nullptr || !StreifenImBild(image->cols, regionOffset_))
        return 1;
    const int o = regionOffset_;
    const int w = image->cols;
    std::array<std::vector<int>, 4> left;
    int pairs = 0;
    // Each extraction overwrites the same four buffers, so the left cut is handed to the
    // statistics before the right strip is read.
    const auto extract = [&](int firstColumn, int lastColumn) {
        vm_->BayerZeilenMittelwerteNachPhase(phase, image, firstColumn, lastColumn, cutCapacity_,
                                             cutRows_[0].data(), cutValues_[0].data(), cutRows_[1].data(),
                                             cutValues_[1].data(), cutRows_[2].data(), cutValues_[2].data(),
                                             cutRows_[3].data(), cutValues_[3].data(), pairs, nullptr);
        // Keeps the index searches below inside the buffers.
        pairs = std::clamp(pairs, 0, cutCapacity_);
    };
    extract(region_.firstCol - o, region_.lastCol - o);
    // The pairs whose first row lies in the region's rows.
    int from = 0;
    // Clearing the lowest bit gives the even row of a pair: row 7 counts as 6 and so lies in a
    // region starting at row 6. The two loops pick one contiguous run, which presumes ascending
    // rows.
    while (from < pairs && (cutRows_[0][from] & ~1) < region_.firstRow)
        ++from;
    int to = from;
    while (to < pairs && (cutRows_[0][to] & ~1) <= region_.lastRow)
        ++to;
    const int length = to - from;
    statistik_.SetLinksSchnitt(length, cutValues_[0].data() + from, cutValues_[1].data() + from,
                               cutValues_[2].data() + from, cutValues_[3].data() + from);
    extract(w - region_.lastCol + o, w - region_.firstCol + o);
    // Uses the index range found for the left strip, so both sides enter the statistics with the
    // same number of entries from the same positions.
    statistik_.SetRechtsSchnitt(length, cutValues_[0].data() + from, cutValues_[1].data() + from,
                                cutValues_[2].data() + from, cutValues_[3].data() + from);
    statistik_.UpdateDiff();
    return 0;
}

int DualOutputSplineSchaetzung001::CreateDiffLenVektoren(int n)
{
    n = std::max(n, 0);
    // An unchanged length keeps the contents, and that is how supplied vectors survive until the
    // estimation. Any other length zeroes them, so supplied vectors need BlockCount() entries to
    // be used.
    if (n == n_ && static_cast<int>(grey_.size()) == n)
        return 0;
    ClearRGBVektoren();
    n_ = n;
    grey_.assign(static_cast<std::size_t>(n), 0);
    for (int c = 0; c < 4; ++c) {
        diffs_[c].assign(static_cast<std::size_t>(n), 0);
        counts_[c].assign(static_cast<std::size_t>(n), 0);
    }
    // The assignments above may have moved the storage these pointed to.
    selectedDiffs_ = nullptr;
    selectedCounts_ = nullptr;
    return 0;
}

// Fills the vectors from the statistics, unless differences were supplied, and then selects what
// the fit reads. The vectors must already have their final length n_.
int DualOutputSplineSchaetzung001::CreateRGBVektoren()
{
    if (!diffsGiven_) {
        // The statistics may hold more blocks than the vectors (odd block widths): the vectors
        // take the first n.
        const int k = std::max(blockWidth_, 1);
        const std::size_t blocks = static_cast<std::size_t>(statistik_.GreyValues() + 1) / k + 1;
        std::vector<int> index(blocks);
        std::array<std::vector<int>, 4> c;
        std::array<std::vector<int>, 4> d;
        for (int i = 0; i < 4; ++i) {
            c[i].assign(blocks, 0);
            d[i].assign(blocks, 0);
        }
        int written = 0;
        // Counts and differences are fetched with the same block width and minimum count, so that
        // equal positions describe the same block.
        statistik_.GetAnz(written, index.data(), c[0].data(), c[1].data(), c[2].data(), c[3].data(), k, minCount_);
        statistik_.GetDiff(written, index.data(), d[0].data(), d[1].data(), d[2].data(), d[3].data(), k, minCount_);
        const int used = std::clamp(written, 0, n_);
        const auto take = [used](const std::vector<int>& from, std::vector<int>& into) {
            std::copy_n(from.begin(), used, into.begin());
            // Zeroes the tail, so no blocks of an earlier, longer result remain.
            std::fill(into.begin() + used, into.end(), 0);
        };
        take(index, grey_);
        for (int i = 0; i < 4; ++i) {
            take(c[i], counts_[i]);
            take(d[i], diffs_[i]);
        }
    } else if (!countsGiven_) {
        // With differences supplied but no counts, the x vector of SetDiffVektoren is used as the
        // count vector of each channel.
        for (int i = 0; i < 4; ++i)
            counts_[i] = grey_;
    }
    ClearRGBVektoren();
    // A channel from 0 to 3 is read in place without a copy. Any other number, such as the −1 of
    // the presets, selects the mean over the channels.
    if (channel_ >= 0 && channel_ <= 3) {
        selectedDiffs_ = diffs_[channel_].data();
        selectedCounts_ = counts_[channel_].data();
        return 0;
    }
    // The mean over the channels whose entry is not 0, rounded as (sum + m / 2) / m.
    const auto mean = [this](const std::array<std::vector<int>, 4>& from, std::vector<int>& into) {
        into.assign(static_cast<std::size_t>(n_), 0);
        for (int b = 0; b < n_; ++b) {
            int64_t sum = 0;
            int m = 0;
            for (const auto& channel : from)
                if (channel[b] != 0) {
                    sum += channel[b];
                    ++m;
                }
            // Entries of 0 count as no value: 10, 0, 13 and 12 give sum 35 and m = 3, so (35 + 1)
            // / 3 = 12. A block empty in all channels stays 0.
            into[b] = m == 0 ? 0 : static_cast<int>((sum + m / 2) / m);
        }
    };
    mean(counts_, ownedCounts_);
    mean(diffs_, ownedDiffs_);
    selectedCounts_ = ownedCounts_.data();
    selectedDiffs_ = ownedDiffs_.data();
    return 0;
}

int DualOutputSplineSchaetzung001::ClearRGBVektoren()
{
    // Only pointers into the owned mean vectors would dangle after the clearing; a selected single
    // channel stays valid.
    if (selectedDiffs_ == ownedDiffs_.data() || selectedCounts_ == ownedCounts_.data()) {
        selectedDiffs_ = nullptr;
        selectedCounts_ = nullptr;
    }
    ownedDiffs_.clear();
    ownedCounts_.clear();
    return 0;
}

// What the estimation can fit into the 64 values without reading past the vectors.
bool DualOutputSplineSchaetzung001::ParameterGueltig() const
{
    const int n = BlockCount();
    if (n < 1 || h0_ <= 0 || h0_ > n || segments_ < 0 || segments_ > kMaxSegments)
        return false;
    // Counts the values that Schaetzen will store. With 1024 blocks, base width 256 and segments
    // 128/512, 64/256 and 32/128 this is 4 + 3 = 7 and three times 2 + 4 + 3 = 9, together 34.
    int total = n / h0_ + kDegree;
    for (int j = 0; j < segments_; ++j) {
        if (a_[j] <= 0 || a_[j] > n || b_[j] <= 0 || b_[j] > n)
            return false;
        total += 2 + b_[j] / a_[j] + kDegree;
    }
    return total <= kMaxValues;
}

// Fits the base spline and then the segments, storing them one after another in values_. The
// caller's arrays are written only at the end, so a failure leaves them as they were.
int DualOutputSplineSchaetzung001::Schaetzen(int offset, int* header, double* values)
{
    header_.fill(0);
    values_.fill(0.0);
    if (!ParameterGueltig() || header == nullptr || values == nullptr)
        return 1;
    // Turns the grey offset into blocks: 160 at width 16 is 10. The division relies on the check
    // above, which rejects block widths below 1.
    const int s = offset / blockWidth_;
    // Sizes before filling, and the pointers are read only after both calls, since either may move
    // the storage.
    CreateDiffLenVektoren(BlockCount());
    CreateRGBVektoren();
    int* counts = const_cast<int*>(selectedCounts_);
    int* diffs = const_cast<int*>(selectedDiffs_);

    CSplineSchaetzung spline;
    int failed = spline.SplineKurvenSchaetzungMitOffset(n_, h0_, counts, diffs, s);
    int used = spline.UpdateSplineVektoren(header_.data(), values_.data());
    int appended = 0;
    for (int j = 0; j < segments_ && failed == 0; ++j) {
        CSplineSchaetzung segment;
        // Without the flag, the second form, which also receives the full block count, is used
        // only if the offset reaches at most b − a. For b = 128 and a = 32, offsets up to 96
        // blocks take it and 97 takes the plain fit.
        if (c_[j] != 0 || b_[j] - a_[j] < s)
            failed = segment.SplineKurvenSchaetzungMitOffset(b_[j], a_[j], counts, diffs, s);
        else
            failed = segment.SplineKurvenSchaetzungMitOffset2(n_, b_[j], a_[j], counts, diffs, s);
        // Each segment is stored as its width, its length and then its coefficients, hence the 2
        // in the number written.
        values_[used] = a_[j];
        values_[used + 1] = b_[j];
        int header2[4] = {};
        const int written = 2 + segment.UpdateSplineVektoren(header2, values_.data() + used + 2);
        used += written;
        appended += written;
    }
    ClearRGBVektoren();
    if (failed != 0) {
        header_.fill(0);
        values_.fill(0.0);
        return 1;
    }
    // Packs the number of segment values above the low 8 bits of entry 1: 27 values add 6912.
    header_[1] += 256 * appended;
    // Entry 0 of the caller's header is left as it was.
    std::copy(header_.begin() + 1, header_.end(), header + 1);
    std::copy(values_.begin(), values_.end(), values);
    return 0;
}

// Both public estimations run the same fit and give the same result for the same state.
int DualOutputSplineSchaetzung001::SchaetzeSplinePrm(int offset, int* header, double* values)
{
    return Schaetzen(offset, header, values);
}

int DualOutputSplineSchaetzung001::SchaetzeSplinePrm2(int offset, int* header, double* values)
{
    return Schaetzen(offset, header, values);
}

// A null region keeps the present one. The block width is stored unchecked; a value below 1 yields
// no blocks and makes the estimation return 1. The vectors take their new length at the next
// estimation.
int DualOutputSplineSchaetzung001::SetParameterMessung(const CBereich* region, int blockWidth, int minCount)
{
    if (region != nullptr)
        region_.Set(*region);
    blockWidth_ = blockWidth;
    minCount_ = minCount;
    return 0;
}

int DualOutputSplineSchaetzung001::GetParameterMessung(CBereich* region, int& blockWidth, int& minCount) const
{
    if (region != nullptr)
        region->Set(region_);
    blockWidth = blockWidth_;
    minCount = minCount_;
    return 0;
}

int DualOutputSplineSchaetzung001::SetParameterSchaetzung(int channel, int h0, int segments, const int* a,
                                                          const int* b, const int* c)
{
    channel_ = channel;
    h0_ = h0;
    // The count is kept as given while at most kMaxSegments entries are copied, so that
    // ParameterGueltig rejects too large a count instead of fitting fewer segments. A missing
    // array leaves zeros, which it rejects for a and b.
    segments_ = segments;
    a_.fill(0);
    b_.fill(0);
    c_.fill(0);
    const int copied = std::clamp(segments, 0, kMaxSegments);
    for (int j = 0; j < copied; ++j) {
        a_[j] = a != nullptr ? a[j] : 0;
        b_[j] = b != nullptr ? b[j] : 0;
        c_[j] = c != nullptr ? c[j] : 0;
    }
    return 0;
}

int DualOutputSplineSchaetzung001::GetParameterSchaetzung(int& channel, int& h0, int& segments, int* a, int* b,
                                                          int* c) const
{
    channel = channel_;
    h0 = h0_;
    segments = segments_;
    const int copied = std::clamp(segments_, 0, kMaxSegments);
    // Clears the full kMaxSegments entries, not just those in use, so each array passed in needs
    // that much room.
    for (int* out : {a, b, c})
        if (out != nullptr)
            std::fill(out, out + kMaxSegments, 0);
    for (int j = 0; j < copied; ++j) {
        if (a != nullptr)
            a[j] = a_[j];
        if (b != nullptr)
            b[j] = b_[j];
        if (c != nullptr)
            c[j] = c_[j];
    }
    return 0;
}

int DualOutputSplineSchaetzung001::SetKalibrierTyp(int type)
{
    kalibrierTyp_ = type;
    return 0;
}

int DualOutputSplineSchaetzung001::GetKalibrierTyp(int& type) const
{
    type = kalibrierTyp_;
    return 0;
}

int DualOutputSplineSchaetzung001::SetMessbereichTyp(int type)
{
    messbereichTyp_ = type;
    return 0;
}

int DualOutputSplineSchaetzung001::GetMessbereichTyp(int& type) const
{
    type = messbereichTyp_;
    return 0;
}

// Replaces block width, minimum count, channel and the whole segment list at once. The three lists
// must be equally long, because only a sets the segment count, and no longer than kMaxSegments.
void DualOutputSplineSchaetzung001::Preset(int minCount, int h0, std::initializer_list<int> a,
                                           std::initializer_list<int> b, std::initializer_list<int> c)
{
    blockWidth_ = 16;
    minCount_ = minCount;
    channel_ = -1;
    h0_ = h0;
    segments_ = static_cast<int>(a.size());
    a_.fill(0);
    b_.fill(0);
    c_.fill(0);
    std::copy(a.begin(), a.end(), a_.begin());
    std::copy(b.begin(), b.end(), b_.begin());
    std::copy(c.begin(), c.end(), c_.begin());
}

int DualOutputSplineSchaetzung001::InitRampenbildSchaetzParameter00()
{
    // Width and length halve from one segment to the next, so each has four intervals. Flags of 0
    // leave the choice of segment fit to the offset.
    Preset(4, 64, {32, 16, 8}, {128, 64, 32}, {0, 0, 0});
    return 0;
}

int DualOutputSplineSchaetzung001::InitPunktbildSchaetzParameter00()
{
    // Flags of 1 force the plain segment fit at any offset.
    Preset(8, 256, {128, 64, 32}, {512, 256, 128}, {1, 1, 1});
    return 0;
}

int DualOutputSplineSchaetzung001::InitPunktbildSchaetzParameter01()
{
    Preset(8, 256, {128, 64, 32, 16}, {512, 256, 128, 64}, {1, 1, 1, 1});
    return 0;
}

int DualOutputSplineSchaetzung001::InitK7MessbereichParameter00()
{
    // The order is first column, first row, last column, last row.
    region_.Init(2582, 0, 2632, 3515);
    regionOffset_ = 0;
    return 0;
}

int DualOutputSplineSchaetzung001::SetDiffVektoren(int n, const int* x, const int* d0, const int* d1,
                                                   const int* d2, const int* d3)
{
    // A new length zeroes the vectors first, counts included. A null pointer then leaves its
    // vector as it is. The copies run over n_, which is never negative, rather than over n.
    CreateDiffLenVektoren(n);
    const int* from[5] = {x, d0, d1, d2, d3};
    std::vector<int>* into[5] = {&grey_, &diffs_[0], &diffs_[1], &diffs_[2], &diffs_[3]};
    for (int i = 0; i < 5; ++i)
        if (from[i] != nullptr)
            std::copy_n(from[i], n_, into[i]->begin());
    diffsGiven_ = true;
    return 0;
}

int DualOutputSplineSchaetzung001::GetDiffVektoren(int& n, int* x, int* d0, int* d1, int* d2, int* d3) const
{
    // A call with null arrays returns just the length, for sizing them.
    n = n_;
    int* into[5] = {x, d0, d1, d2, d3};
    const std::vector<int>* from[5] = {&grey_, &diffs_[0], &diffs_[1], &diffs_[2], &diffs_[3]};
    for (int i = 0; i < 5; ++i)
        if (into[i] != nullptr)
            std::copy(from[i]->begin(), from[i]->end(), into[i]);
    return 0;
}

int DualOutputSplineSchaetzung001::SetAnzVektoren(int n, const int* c0, const int* c1, const int* c2,
                                                  const int* c3)
{
    if (n != n_)
        return 0;
    const int* from[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i)
        if (from[i] != nullptr)
            std::copy_n(from[i], n_, counts_[i].begin());
    // Has an effect only together with supplied differences; otherwise the counts are taken from
    // the statistics again.
    countsGiven_ = true;
    return 0;
}

int DualOutputSplineSchaetzung001::GetAnzVektoren(int& n, int* c0, int* c1, int* c2, int* c3) const
{
    n = n_;
    int* into[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i)
        if (into[i] != nullptr)
            std::copy(counts_[i].begin(), counts_[i].end(), into[i]);
    return 0;
}

// Reads one difference set from an image with two columns per block. Rows 0 and 1 are the grey
// rows, and set index follows in rows 2 · index + 2 and + 3, so index 1 needs at least 6 rows.
int DualOutputSplineSchaetzung001::SetDiffBild(int index, const CI2Matrix* image)
{
    if (index < 0 || image == nullptr || image->data == nullptr)
        return 1;
    if (image->rows < 2 * static_cast<int64_t>(index) + 4)
        return 2;
    CreateDiffLenVektoren(image->cols / 2);
    const uint16_t* row0 = image->data;
    const uint16_t* first = image->data + static_cast<std::size_t>(2 * index + 2) * image->cols;
    const uint16_t* second = first + image->cols;
    for (int i = 0; i < n_; ++i) {
        grey_[i] = row0[2 * i];
        // Differences are stored with 8192 added, as pixels cannot be negative: 8190 reads as −2.
        diffs_[0][i] = first[2 * i] - 8192;
        diffs_[1][i] = first[2 * i + 1] - 8192;
        diffs_[2][i] = second[2 * i] - 8192;
        diffs_[3][i] = second[2 * i + 1] - 8192;
    }
    return 0;
}

int DualOutputSplineSchaetzung001::GetDiffBild(int index, CI2Matrix* image) const
{
    if (index < 0 || image == nullptr || image->data == nullptr)
        return 1;
    if (image->rows < 2 * static_cast<int64_t>(index) + 4)
        return 2;
    // Wider images are accepted, and their remaining columns stay untouched. SetDiffBild takes its
    // length from the image width, so reading back the same vectors needs a width that halves to
    // n_.
    if (image->cols < 2 * static_cast<int64_t>(n_))
        return 3;
    uint16_t* row0 = image->data;
    uint16_t* row1 = row0 + image->cols;
    uint16_t* first = image->data + static_cast<std::size_t>(2 * index + 2) * image->cols;
    uint16_t* second = first + image->cols;
    // Differences from −8192 to 57343 fit; others wrap around in 16 bits.
    const auto word = [](int v) { return static_cast<uint16_t>(v + 8192); };
    for (int i = 0; i < n_; ++i) {
        const auto grey = static_cast<uint16_t>(grey_[i]);
        row0[2 * i] = row0[2 * i + 1] = row1[2 * i] = row1[2 * i + 1] = grey;
        first[2 * i] = word(diffs_[0][i]);
        first[2 * i + 1] = word(diffs_[1][i]);
        second[2 * i] = word(diffs_[2][i]);
        second[2 * i + 1] = word(diffs_[3][i]);
    }
    return 0;
}

int DualOutputSplineSchaetzung001::GetAktSplineDefLen() const
{
    if (!ParameterGueltig())
        return 0;
    // Three words more than the values counted in ParameterGueltig: 1024 blocks at base width 256
    // give 10, and three segments of four intervals add 9 each, in total 37.
    int length = BlockCount() / h0_ + 6;
    for (int j = 0; j < segments_; ++j)
        length += b_[j] / a_[j] + 5;
    return length;
}

// Builds the extended vectors that a fit of the given segment would use. A negative segment means
// the base spline, which the continued form does not have. Any failure leaves length at 0.
int DualOutputSplineSchaetzung001::Erweiterung(int offset, int segment, bool continued, int capacity, int* flags,
                                               int* values, int& length)
{
    length = 0;
    const int n = BlockCount();
    if (segment >= segments_ || segment >= kMaxSegments || (continued && segment < 0) || blockWidth_ < 1)
        return -1;
    const int h = segment < 0 ? h0_ : a_[segment];
    const int samples = segment < 0 ? n : b_[segment];
    // Vectors of n + 16h entries over at most the n blocks there are.
    if (samples > n || h < 1 || h > n)
        return -1;
    const int s = offset / blockWidth_;
    // Same preparation as in Schaetzen; the selected pointers are then good until ClearRGBVektoren
    // below.
    CreateDiffLenVektoren(n);
    CreateRGBVektoren();
    int* counts = const_cast<int*>(selectedCounts_);
    int* diffs = const_cast<int*>(selectedDiffs_);
    CSplineSchaetzung spline;
    if (continued)
        spline.BerechneErweiterungsVektoren2(n, samples, h, counts, diffs, s);
    else
        spline.BerechneErweiterungsVektoren(samples, h, counts, diffs, s);
    // The length is always asked for, the contents only if the caller gave an array for them, so
    // one routine serves both kinds of query.
    int result = spline.GetErweiterungsVektorenLen(length);
    if (result != 0)
        length = 0;
    else if (flags != nullptr || values != nullptr)
        result = spline.GetErweiterungsVektoren(capacity, flags, values);
    ClearRGBVektoren();
    return result;
}

int DualOutputSplineSchaetzung001::BerechneErweiterungsVektorenLen(int offset, int segment, int& length)
{
    // The result is dropped: callers recognise a failure by length 0, not by the return value.
    Erweiterung(offset, segment, false, 0, nullptr, nullptr, length);
    return 0;
}

int DualOutputSplineSchaetzung001::BerechneErweiterungsVektorenLen2(int offset, int segment, int& length)
{
    Erweiterung(offset, segment, true, 0, nullptr, nullptr, length);
    return 0;
}

int DualOutputSplineSchaetzung001::BerechneErweiterungsVektoren(int offset, int segment, int capacity, int* flags,
                                                                int* values)
{
    int length = 0;
    // Folds each kind of failure into −1.
    return Erweiterung(offset, segment, false, capacity, flags, values, length) == 0 ? 0 : -1;
}

int DualOutputSplineSchaetzung001::BerechneErweiterungsVektoren2(int offset, int segment, int capacity,
                                                                 int* flags, int* values)
{
    int length = 0;
    return Erweiterung(offset, segment, true, capacity, flags, values, length) == 0 ? 0 : -1;
}
