#pragma once

#include "camaccess/api/Lumbrix.h"
#include "camaccess/processing/DemosaicColourDifference.h"
#include "camaccess/processing/ParallelAbstraction.h"
#include "camaccess/processing/ParallelJobTables.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class HFFarbinterpolationC000;
class ZaleqInterpolationsInterface;

namespace vyk::lumbrix {

// The raw-processing facade's region offset of a colour-mask code: 2 → 0, 3 → 2, 4 → 3, any
// other code → 1.
std::int32_t BayerRegionOffset(std::int32_t code);

// Rows [first, first + count) of a piece of the image: the ones its run must get right (count
// < 0: all).
struct KeptRows {
    std::int32_t first = 0;
    std::int32_t count = -1;
};

// The stage that turns a one-plane Bayer mosaic into three colour planes (step codes 7, 8, 30,
// 31, 44 and 45): through the raw-processing facade, one facade object per job, or through
// the demosaicing kernels; besides plain interpolation it serves the readout modes 1..14 of
// frames that come combined or sub-sampled from the sensor. Setters run between runs; they
// wait for a run in progress.
class Colorinterpolation final : public ParallelAbstraction {
public:
    explicit Colorinterpolation(WorkerPool* pool);
    ~Colorinterpolation() override;

    std::int32_t ProcessWhole() override;
    std::int32_t WorkTileVirtual(std::int32_t job) override;
    const char* Name() const override { return "Colorinterpolation"; }
    // Creates the job's facade objects when missing and registers the stage with the workers.
    void Prepare() override;
    // Releases the facade objects; the next Prepare creates them for the new job count.
    void ThreadsChanged() override;

    // The binning factor of the plain path (odd factors 3..15 bin, every other acts as 0).
    void SetAlgorithm(std::int32_t binning);
    // Readout mode: ≤ 0 plain interpolation, 1..14 a readout mode, above 14 nothing is done.
    void SetMode(std::int32_t readoutMode);
    // Options word: low byte bit 0 colour smoothing, low byte 2 border repair after the plain
    // facade interpolation, high byte 1 the facade's set-3001 flag, high byte 2 border repair
    // in readout modes 1..8.
    void SetOptions(std::int32_t word);
    // The largest sample value, for new facade objects and the facade's sets 2001 and 2133.
    void SetMaxValue(std::int32_t value);

    std::int32_t Algorithm() const { return m_nBinning; }
    std::int32_t Mode() const { return m_nMode; }
    std::int32_t Options() const { return m_nOptions; }
    std::int32_t MaxValue() const { return m_nMaxValue; }
    // The job's facade object (null before Prepare).
    ZaleqInterpolationsInterface* Facade(std::int32_t job) const;

    // The per-image routine with job's facade object; `frame` tells which outer rows belong
    // to this piece of the image (a tile's inner edges are not the image's), `kept` which of
    // its rows a merge keeps: the facade leaves out the work no kept row needs. 0, or 2.
    std::int32_t Interpolate(const LUMX_IMAGE& input, std::int32_t code, StepRecord& steps, LUMX_IMAGE& output,
                             std::int32_t job, FrameRows frame = {}, KeptRows kept = {});

private:
    // A tile of a run whose seams are merged after its tiles computes every row it holds, the
    // frame's edge strips included, from a copy of the frame's rows and columns around it,
    // mirrored past the frame's edges as the facade's strips copy them, and writes the rows its
    // seams' merges copy into the border tiles beside it: the border tiles compute nothing.
    // Decided per run for the plain facade path with the strips computed at the frame's edges.
    // Where the output's border tiles are its own rows, a job out of work may take over the lower
    // rows of a tile still running (WorkRows computes them as the tile would).
    std::int32_t FrameReach() const;
    bool FrameTileFits() const;
    std::int32_t FrameTile(std::int32_t job);
    // Job's copy of `rows` frame rows with the reach around them and the three planes computed
    // over it, in its frame-tile store.
    struct FramePlanes {
        std::int32_t rows = 0;
        std::int32_t cols = 0;
        std::size_t plane = 0;
        std::uint16_t* store = nullptr;
    };
    FramePlanes FramePlanesOf(std::int32_t job, std::int32_t rows);
    // The facade over frame rows [first, first + rows) of job's copy, through `stop` (null: none);
    // 0, or 2.
    std::int32_t FrameRun(std::int32_t job, std::int32_t first, std::int32_t rows, gravimund::demosaic::RowStop* stop);
    // Rows [from, from + count) of job's run over `rows` rows into rows from `to` of target, a
    // record of the output's width.
    void PutFrameRows(std::int32_t job, std::int32_t rows, const LUMX_IMAGE& target, std::int32_t to, std::int32_t from,
                      std::int32_t count);
    // The binning step's runs (an odd factor, no readout mode, no sampling step) take no border
    // tiles: the tile jobs compute their rows from the frame's mosaic, in pieces that the job of
    // a tile takes first and any job that ran out of its own takes over, each piece's row pair
    // below it included (BinningStepRows).
    bool BinnedRun() const;
    std::int32_t BinnedTile(std::int32_t job);
    // Per tile of the run in progress: the next of its pieces to take.
    std::array<std::atomic<std::uint32_t>, ParallelJobTables::kMaxThreads> m_binnedPieces{};
    // A bilinear tile of a run whose input stays as it is reads the frame's rows beside it, so
    // that all its rows are the whole image's, and writes its seams' merged rows into the border
    // tiles beside it: the border tiles compute nothing.
    bool KernelTilesFromFrame() const;
    std::int32_t KernelTile(std::int32_t job);
    // Such tiles of a run whose tiles share their rows go in bands of the whole frame, which any
    // tile job may take; each tile job still checks and finishes its own tile's records.
    bool KernelBands() const;
    std::int32_t WorkRows(std::uint32_t job, std::uint32_t first, std::uint32_t rows) override;
    // The rows of a tile that its run must get right: in the readout modes, those that no seam's
    // merge replaces (their runs leave out the work for the rest); all rows elsewhere.
    KeptRows TileKeptRows(std::int32_t job, FrameRows frame) const;
    // The demosaicing kernels only read the mosaic, and tiles from the frame read no border tile.
    bool BorderTilesReadInputInPlace() override;
    bool TilesGiveEveryRow() override { return FrameTileFits() || KernelTilesFromFrame(); }
    // The jobs of the split runs: the bands, and the run's records once they are done.
    std::int32_t WorkExtraJob(std::uint32_t index) override;
    std::int32_t MergeExtraJobs() override;
    // The row resampling modes (9 to 12) and the D line (14) split their facade runs into bands
    // of rows, one job each, every band computed with the rows around it that its rows read and
    // written into the output, its own rows only.
    std::uint8_t SplitJobCount() override;
    std::int32_t WorkBand(std::uint32_t index);
    // The mode's operation by `object` with the facade's parameters over `rows` window rows from
    // `first` into planes of the output's width, writing only the `kept` output rows.
    std::int32_t RunResampling(HFFarbinterpolationC000& object, ZaleqInterpolationsInterface& facade,
                               std::int32_t first, std::int32_t rows, std::uint16_t* const planes[3],
                               std::size_t planeRows, KeptRows kept);
    // A band's window rows (from the window's top).
    struct Band {
        std::int32_t first = 0;
        std::int32_t rows = 0;
    };
    static constexpr std::uint8_t kMaxBands = 8;
    std::array<Band, kMaxBands> m_bands;
    std::uint8_t m_nBands = 0;
    // The D line's bands: planes of their own per band.
    std::array<std::vector<std::uint16_t>, kMaxBands> m_bandPlanes;
    // The resampling bands' objects, kept from run to run so that the rows of their own beside a
    // band's kept rows are allocated once, not per frame.
    std::array<std::unique_ptr<HFFarbinterpolationC000>, kMaxBands> m_bandObjects;
    void ApplyOptions(std::int32_t job);
    void ReleaseFacades();
    // The border lines of a run: the base lines, raised for facade algorithms that read
    // further than half of them.
    std::uint16_t RunBorderLines(std::int32_t code) const;
    // The plain path's binning factor: odd factors 3..15, else 0.
    std::int32_t BinningFactor() const;
    std::int32_t PlainPath(const LUMX_IMAGE& input, std::int32_t code, std::int32_t x, std::int32_t y,
                           std::int32_t width, std::int32_t height, std::int32_t step, std::int32_t outWidth,
                           std::int32_t outHeight, LUMX_IMAGE& output, std::int32_t job, FrameRows frame,
                           KeptRows kept);
    // The facade's colour interpolation of the window into the output planes, computing the
    // edge strips only at the frame's own edges and only the kept rows with their reach.
    void FacadePiece(ZaleqInterpolationsInterface& facade, const LUMX_IMAGE& input, std::int32_t code, std::int32_t x,
                     std::int32_t y, std::int32_t width, std::int32_t height, LUMX_IMAGE& output, FrameRows frame,
                     KeptRows kept);
    // The rows of a piece that its run computes: a border tile's kept rows with `margin` rows
    // around them, starting on an even row; all rows of any other piece.
    struct PieceRows {
        std::int32_t skipped;
        std::int32_t rows;
    };
    static PieceRows TrimmedRows(KeptRows kept, std::int32_t height, std::int32_t margin);
    // The margin of a kernel whose reach is not known here: half the border lines, which the
    // tiles' own kept rows keep from their edges.
    std::int32_t BorderMargin() const;
    std::int32_t ModePath(const LUMX_IMAGE& input, std::int32_t code, std::int32_t x, std::int32_t y,
                          std::int32_t width, std::int32_t height, std::int32_t outWidth, std::int32_t outHeight,
                          LUMX_IMAGE& output, std::int32_t job, FrameRows frame, KeptRows kept);

    std::vector<std::unique_ptr<ZaleqInterpolationsInterface>> m_facades;
    std::int32_t m_nOptions = 0x101;
    std::int32_t m_nMode = 0;
    std::int32_t m_nBinning = 1;
    std::int32_t m_nMaxValue = 0x3FFF;
    std::uint16_t m_nBaseBorderLines = 0;
    // The facade's reach when the run's tiles work from the frame (FrameReach), else 0.
    std::int32_t m_nFrameReach = 0;
    // Per tile job: the copy of its rows with their reach and the three planes computed over it
    // (FrameTile), the binning step's row pair (BinnedTile), or a bilinear tile's spare rows
    // (KernelTile).
    std::vector<std::vector<std::uint16_t>> m_frameTiles;
};

}  // namespace vyk::lumbrix
