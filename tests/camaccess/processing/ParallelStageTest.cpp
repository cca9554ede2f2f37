#include "camaccess/processing/ParallelJobTables.h"
#include "platform/debug/DebugOutput.h"
#include "tests/camaccess/processing/TestStages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <future>
#include <random>
#include <string>
#include <thread>

namespace vyk::lumbrix {
namespace {

using testing::DecimatingStage;
using testing::EmptyStage;
using testing::GreyImage;
using testing::ReferenceStage;
using testing::StageContext;
using testing::TestStage;
using testing::VerticalMeanStage;

GreyImage randomImage(std::uint32_t width, std::uint32_t height, std::uint32_t seed)
{
    GreyImage image(width, height);
    std::mt19937 random(seed);
    for (std::uint16_t& sample : image.samples) {
        sample = static_cast<std::uint16_t>(random() & 0x3FFF);
    }
    return image;
}

// Whole and tiled runs of one stage on one input; the tiled output must be the whole one.
template <typename Stage>
void expectTiledEqualsWhole(std::uint8_t threads, std::uint16_t borderLines, std::uint32_t inHeight,
                            std::uint32_t outHeight)
{
    SCOPED_TRACE("T = " + std::to_string(threads) + ", rows " + std::to_string(inHeight));
    StageContext<Stage> context(threads, borderLines);
    GreyImage input = randomImage(7, inHeight, inHeight * 31 + threads);
    GreyImage whole(7, outHeight), tiled(7, outHeight, 0xFFFF);
    ASSERT_EQ(context.Run(input.record, whole.record, nullptr, true), 0);
    ASSERT_EQ(context.Run(input.record, tiled.record), 0);
    EXPECT_EQ(tiled.samples, whole.samples);
    EXPECT_EQ(tiled.record.Height, outHeight);
    const bool split = inHeight >= std::uint32_t{borderLines} * threads * 3;
    EXPECT_EQ(context.stage->tileRuns > 0, split);
    EXPECT_EQ(context.stage->wholeRuns, split ? 1 : 2);
}

TEST(ParallelStage, TiledRunsGiveTheWholeImageBytes)
{
    for (std::uint8_t T = 2; T <= 8; ++T) {
        const std::uint32_t threshold = 16u * T * 3;
        for (std::uint32_t rows : {threshold - 1, threshold, threshold + 1, threshold + 6, 1001u}) {
            expectTiledEqualsWhole<VerticalMeanStage>(T, 16, rows, rows);
        }
        const std::uint32_t decimated = 32u * T * 3 / 2;
        for (std::uint32_t rows : {decimated - 1, decimated, decimated + 1, 501u}) {
            expectTiledEqualsWhole<DecimatingStage>(T, 32, 2 * rows, rows);
        }
    }
}

// Adds 1 to every sample; with border lines, so that its seams are repaired from border tiles.
class AddOneStage final : public TestStage {
public:
    using TestStage::TestStage;

private:
    std::int32_t Apply(const LUMX_IMAGE* in, LUMX_IMAGE* out, StepRecord& steps) override
    {
        if (!in || !out || in->Width != out->Width || in->Height != out->Height) {
            return 2;
        }
        for (std::uint32_t y = 0; y < in->Height; ++y) {
            for (std::uint32_t x = 0; x < in->Width; ++x) {
                Row(*out, y)[x] = static_cast<std::uint16_t>(Row(*in, y)[x] + 1);
            }
        }
        WriteGeometry(*out, steps);
        return 0;
    }
};

// A step in place: the border tiles must copy the seam rows before any tile overwrites them
// (else the seams come out incremented twice); with separate planes the copies are made in
// the border tiles' own jobs. Many runs back to back, so that workers still looking for work
// take the next run's jobs as well as woken ones.
TEST(ParallelStage, BorderTilesReadTheInputAsItWasBeforeTheRun)
{
    for (std::uint8_t T : {2, 3, 8}) {
        SCOPED_TRACE("T = " + std::to_string(T));
        StageContext<AddOneStage> context(T, 16);
        GreyImage image = randomImage(9, 700, T);
        GreyImage other(9, 700, 0xFFFF);
        std::vector<std::uint16_t> expected = image.samples;
        for (int run = 0; run < 40; ++run) {
            ASSERT_EQ(context.Run(image.record, image.record), 0);
            ASSERT_EQ(context.Run(image.record, other.record), 0);
            for (std::uint16_t& sample : expected) {
                ++sample;
            }
            ASSERT_EQ(image.samples, expected) << "run " << run;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(other.samples[i], static_cast<std::uint16_t>(expected[i] + 1)) << "run " << run << " at " << i;
            }
        }
        EXPECT_GT(context.stage->tileRuns, 0);
    }
}

// The 5-row vertical mean over a whole piece, the tiles' work of the stages below, which add
// jobs of their own.
class WholeMeanStage : public TestStage {
public:
    using TestStage::TestStage;

protected:
    std::int32_t Apply(const LUMX_IMAGE* in, LUMX_IMAGE* out, StepRecord& steps) override
    {
        if (!in || !out || in->Width != out->Width || in->Height != out->Height) {
            return 2;
        }
        VerticalMeanStage::ApplyRows(*in, *out, 0, out->Height);
        WriteGeometry(*out, steps);
        return 0;
    }
};

// The 5-row vertical mean whose first and last rows come from extra jobs: each writes its piece
// of the frame's first or last row (the input's plus 100) into memory of its own, and the merge
// puts the rows over the edge tiles' rows. Extra job `failing` (first-row pieces first) returns 9.
class EdgeRowStage final : public WholeMeanStage {
public:
    using WholeMeanStage::WholeMeanStage;

    std::uint8_t pieces = 3;
    int failing = -1;
    std::atomic<int> extraRuns{0};

private:
    std::uint8_t ExtraJobCount() override
    {
        for (auto& edge : rows) {
            edge.assign(InputRecord()->Width, 0);
        }
        return static_cast<std::uint8_t>(2 * pieces);
    }
    std::int32_t WorkExtraJob(std::uint32_t index) override
    {
        ++extraRuns;
        if (static_cast<int>(index) == failing) {
            return 9;
        }
        const bool last = index >= pieces;
        const std::uint32_t piece = last ? index - pieces : index;
        const LUMX_IMAGE& in = *InputRecord();
        const std::uint16_t* from = Row(in, last ? in.Height - 1 : 0);
        for (std::size_t x = Columns(piece); x < Columns(piece + 1); ++x) {
            rows[last][x] = static_cast<std::uint16_t>(from[x] + 100);
        }
        return 0;
    }
    std::int32_t MergeExtraJobs() override
    {
        LUMX_IMAGE& out = *OutputRecord();
        std::copy(rows[0].begin(), rows[0].end(), Row(out, 0));
        std::copy(rows[1].begin(), rows[1].end(), Row(out, out.Height - 1));
        return 0;
    }
    std::size_t Columns(std::uint32_t piece) const { return rows[0].size() * piece / pieces; }

    std::array<std::vector<std::uint16_t>, 2> rows;
};

// The edge rows are the extra jobs', merged after the tiles wrote theirs, in runs back to back;
// a failing extra job's code is the run's and nothing is merged. In place the extra jobs would
// read rows the tiles overwrite: none run.
TEST(ParallelStage, ExtraJobsAreMergedAfterEveryJob)
{
    for (std::uint8_t T : {2, 3, 8}) {
        SCOPED_TRACE("T = " + std::to_string(T));
        StageContext<EdgeRowStage> context(T, 16);
        GreyImage input = randomImage(11, 16 * 3 * T + 5, T), output(11, input.record.Height);
        GreyImage expected(11, input.record.Height);
        LUMX_IMAGE& frame = expected.record;
        VerticalMeanStage::ApplyRows(input.record, frame, 0, frame.Height);
        const std::vector<std::uint16_t> mean = expected.samples;
        for (std::uint32_t x = 0; x < frame.Width; ++x) {
            expected.samples[x] = static_cast<std::uint16_t>(input.at(x, 0) + 100);
            expected.samples[std::size_t{frame.Height - 1} * frame.Width + x] =
                static_cast<std::uint16_t>(input.at(x, frame.Height - 1) + 100);
        }
        for (int run = 0; run < 40; ++run) {
            std::fill(output.samples.begin(), output.samples.end(), 0);
            ASSERT_EQ(context.Run(input.record, output.record), 0);
            ASSERT_EQ(output.samples, expected.samples) << "run " << run;
        }
        EXPECT_EQ(context.stage->extraRuns, 40 * 2 * context.stage->pieces);

        context.stage->failing = 4;
        EXPECT_EQ(context.Run(input.record, output.record), 9);
        EXPECT_EQ(output.samples, mean);

        const int extraRuns = context.stage->extraRuns;
        ASSERT_EQ(context.Run(input.record, input.record), 0);
        EXPECT_EQ(context.stage->extraRuns, extraRuns);
    }
}

// The 5-row vertical mean on a frame too short for its tiles, split into bands of rows instead:
// each band's job writes its own rows of the output, the merge writes the record. Band `failing`
// returns 9.
class BandStage final : public WholeMeanStage {
public:
    using WholeMeanStage::WholeMeanStage;

    std::uint8_t bands = 5;
    int failing = -1;
    std::atomic<int> bandRuns{0};
    std::atomic<int> merges{0};

private:
    std::uint8_t SplitJobCount() override { return bands; }
    std::int32_t WorkExtraJob(std::uint32_t index) override
    {
        ++bandRuns;
        if (!SplitRun() || static_cast<int>(index) == failing) {
            return 9;
        }
        LUMX_IMAGE& out = *OutputRecord();
        const std::uint32_t first = out.Height * index / bands;
        VerticalMeanStage::ApplyRows(*InputRecord(), out, first, out.Height * (index + 1) / bands - first);
        return 0;
    }
    std::int32_t MergeExtraJobs() override
    {
        ++merges;
        WriteGeometry(*OutputRecord(), *m_pSteps);
        return 0;
    }
};

// A run the tiles cannot take runs as the stage's bands when workers serve it, in runs back to
// back, and gives the caller the record; a failing band's code is the run's and nothing is
// merged; one band, or a run asked to go whole, runs whole.
TEST(ParallelStage, SplitRunsGiveTheWholeImageBytes)
{
    for (std::uint8_t T : {2, 3, 8}) {
        SCOPED_TRACE("T = " + std::to_string(T));
        StageContext<BandStage> context(T, 10000);
        GreyImage input = randomImage(13, 97, T), whole(13, 97), split(13, 97);
        StepRecord record{};
        ASSERT_EQ(context.Run(input.record, whole.record, &record, true), 0);
        for (int run = 0; run < 40; ++run) {
            std::fill(split.samples.begin(), split.samples.end(), 0);
            record = StepRecord{};
            ASSERT_EQ(context.Run(input.record, split.record, &record), 0);
            ASSERT_EQ(split.samples, whole.samples) << "run " << run;
            EXPECT_EQ(record.WindowHeight, 97);
        }
        EXPECT_EQ(context.stage->bandRuns, 40 * context.stage->bands);
        EXPECT_EQ(context.stage->merges, 40);
        EXPECT_EQ(context.stage->wholeRuns, 1);
        EXPECT_EQ(context.stage->tileRuns, 0);

        context.stage->failing = 3;
        record = StepRecord{};
        EXPECT_EQ(context.Run(input.record, split.record, &record), 9);
        EXPECT_EQ(context.stage->merges, 40);
        EXPECT_EQ(record.WindowHeight, 0);

        context.stage->bands = 1;
        ASSERT_EQ(context.Run(input.record, split.record), 0);
        EXPECT_EQ(context.stage->wholeRuns, 2);
    }
}

class ParallelMessages : public ::testing::Test {
protected:
    ParallelMessages() { setenv("VYK_DEBUG_OUTPUT", "1", 1); }
    ~ParallelMessages() override { unsetenv("VYK_DEBUG_OUTPUT"); }
    platform::DebugOutputCapture capture;
};

TEST_F(ParallelMessages, SplitListsAndBorderTiles)
{
    struct Case {
        std::uint8_t threads;
        std::uint16_t borderLines;
        std::uint32_t inHeight, outHeight;
        std::int32_t step;
        std::vector<std::int32_t> in, out;
        std::string message;
    };
    const Case cases[] = {
        {4, 16, 1000, 1000, 1, {250, 250, 250, 250, 48}, {250, 250, 250, 250, 48}, ""},
        {3, 16, 1000, 1000, 1, {334, 332, 334, 48}, {334, 332, 334, 48}, ""},
        {2, 32, 2000, 1000, 2, {1000, 1000, 96}, {500, 500, 48}, ""},
        {4, 16, 1000, 1000, 2, {250, 250, 250, 250, 48}, {250, 250, 250, 250, 48}, "WARNING: step != 1: 2 != 1 \n"},
        {2, 32, 2000, 1000, 1, {1000, 1000, 96}, {500, 500, 48}, "WARNING: step != factor: 1 != 2 \n"},
        {2, 16, 1000, 2000, 2, {500, 500, 48}, {1000, 1000, 96}, "WARNING: step != 1: 2 != 2 \n"},
        {2, 16, 3000, 1000, 3, {1500, 1500, 54}, {500, 500, 18},
         "ERROR inputImgBorderLines: 16 != 18 \nWARNING GenerateImgSplitLists: borders= 18, 54 \n"},
        {5, 0, 1000, 1000, 1, {200, 200, 200, 200, 200, 0}, {200, 200, 200, 200, 200, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.threads) + " tiles, " + std::to_string(c.inHeight) + " to " +
                     std::to_string(c.outHeight));
        StageContext<EmptyStage> context(c.threads, c.borderLines);
        GreyImage input(2, c.inHeight), output(2, c.outHeight);
        context.Run(input.record, output.record, nullptr, true);
        capture.clear();
        EXPECT_EQ(context.stage->GenerateImgSplitLists(c.step), 0);
        const ParallelJobTables& tables = ParallelJobTables::Instance();
        EXPECT_EQ(std::vector<std::int32_t>(tables.splitIn.begin(), tables.splitIn.begin() + c.threads + 1), c.in);
        EXPECT_EQ(std::vector<std::int32_t>(tables.splitOut.begin(), tables.splitOut.begin() + c.threads + 1), c.out);
        EXPECT_EQ(capture.text(), c.message);
    }
}

TEST_F(ParallelMessages, AFailedTilingReturns2AndLeavesTheOutput)
{
    struct Case {
        std::uint16_t borderLines;
        std::uint32_t inHeight, outHeight;
        const char* message;
    };
    const Case cases[] = {
        {5, 200, 200, "ERROR getBorderTiles Input\n"},  // odd border lines: border tiles of 15 rows
        {0, 1000, 2999, "ERROR getTiles Out: Threads=2,\n"},  // 3 × 1000 rows pass the output
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StageContext<EmptyStage> context(2, c.borderLines);
        GreyImage input = randomImage(3, c.inHeight, 1), output(3, c.outHeight, 0xABCD);
        capture.clear();
        EXPECT_EQ(context.Run(input.record, output.record), 2);
        EXPECT_EQ(output.samples, std::vector<std::uint16_t>(output.samples.size(), 0xABCD));
        EXPECT_EQ(output.record.Height, c.outHeight);
        EXPECT_EQ(context.stage->tileRuns + context.stage->wholeRuns, 0);
        EXPECT_NE(capture.text().find(c.message), std::string::npos) << capture.text();
    }
}

// A stage whose tiles give every row, computed by WorkRows, and which notes which job wrote each
// row how often: the whole run is one WorkRows over the image.
class RecordingRowStage : public ParallelAbstraction {
public:
    explicit RecordingRowStage(WorkerPool* pool) : ParallelAbstraction(pool)
    {
        m_nBorderLines = 16;
        RegisterWithPool();
    }
    std::int32_t ProcessWhole() override { return WorkRows(0, 0, InputRecord()->Height); }
    void Prepare() override
    {
        RegisterWithPool();
        const std::uint32_t rows = InputRecord() ? InputRecord()->Height : 0;
        writes = std::vector<std::atomic<int>>(rows);
        writer = std::vector<std::atomic<int>>(rows);
    }
    void ThreadsChanged() override {}

    std::vector<std::atomic<int>> writes;
    std::vector<std::atomic<int>> writer;

protected:
    void Note(std::uint32_t job, std::uint32_t y)
    {
        ++writes[y];
        writer[y] = static_cast<int>(job);
    }

private:
    bool TilesGiveEveryRow() override { return true; }
};

// Adds 1 to every sample in bands of 10 rows that any tile job may take. Tile 0's own job waits
// (boundedly) until the other jobs have taken all its bands, as a thread that starts late would
// find them.
class LateTileStage final : public RecordingRowStage {
public:
    using RecordingRowStage::RecordingRowStage;
    std::int32_t WorkTileVirtual(std::int32_t job) override
    {
        if (job >= m_nTiles) {
            return 0;
        }
        if (!TilesShareRows()) {
            return 9;
        }
        if (job == 0) {
            const std::uint32_t bands = std::max(JobImages(0).out->Height / kRows, 1U);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (BandsTaken(0).load() < bands && std::chrono::steady_clock::now() < until) {
                std::this_thread::yield();
            }
        }
        return TakeBands(static_cast<std::uint32_t>(job), kRows);
    }
    const char* Name() const override { return "LateTileStage"; }

private:
    static constexpr std::uint32_t kRows = 10;
    std::int32_t WorkRows(std::uint32_t job, std::uint32_t first, std::uint32_t rows) override
    {
        const LUMX_IMAGE& in = *InputRecord();
        const LUMX_IMAGE& out = *OutputRecord();
        for (std::uint32_t y = first; y < first + rows; ++y) {
            for (std::uint32_t x = 0; x < in.Width; ++x) {
                const std::size_t i = std::size_t{y} * in.Width + x;
                static_cast<std::uint16_t*>(out.Plane)[i] =
                    static_cast<std::uint16_t>(static_cast<const std::uint16_t*>(in.Plane)[i] + 1);
            }
            Note(job, y);
        }
        return 0;
    }
};

// Every row is written once, the rows of a tile whose job comes late by the other jobs, and the
// bytes are the whole run's: bands that share a tile's rows out, with the rows left over in the
// last band, at several tile counts.
TEST(ParallelStage, BandsOfALateTileGoToTheOtherJobs)
{
    for (const std::uint8_t T : {2, 3, 8}) {
        for (const std::uint32_t rows : {48u * T, 48u * T + 37}) {
            SCOPED_TRACE("T = " + std::to_string(T) + ", rows " + std::to_string(rows));
            StageContext<LateTileStage> context(T);
            GreyImage input = randomImage(9, rows, rows);
            GreyImage whole(9, rows), banded(9, rows, 0xFFFF);
            ASSERT_EQ(context.Run(input.record, whole.record, nullptr, true), 0);
            ASSERT_EQ(context.Run(input.record, banded.record), 0);
            EXPECT_EQ(banded.samples, whole.samples);
            const ParallelJobTables& tables = ParallelJobTables::Instance();
            const auto first = static_cast<std::uint32_t>(tables.splitOut[0]);
            for (std::uint32_t y = 0; y < rows; ++y) {
                EXPECT_EQ(context.stage->writes[y].load(), 1) << "row " << y;
                if (y < first) {
                    EXPECT_NE(context.stage->writer[y].load(), 0) << "row " << y;
                }
            }
        }
    }
}

// Writes every row as the mean of the input rows within kReach of it (clamped at the image's
// edges), a tile's rows top to bottom through the stop its job opens. Tile 0's job, once it has
// written its first rows, waits (boundedly) until a job out of work has set its stop, and the
// other tile jobs start once it has, so that they find it running slowly.
class SlowTileStage final : public RecordingRowStage {
public:
    using RecordingRowStage::RecordingRowStage;
    std::int32_t WorkTileVirtual(std::int32_t job) override
    {
        if (job >= m_nTiles) {
            return 0;
        }
        const auto k = static_cast<std::uint32_t>(job);
        const std::uint32_t first = TileFirstRow(k);
        // The other tiles' jobs open their rows once they start: their rates are their own.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (job != 0 && !slowTileRunning.load() && std::chrono::steady_clock::now() < until) {
            std::this_thread::yield();
        }
        gravimund::demosaic::RowStop* const stop = OpenTileRows(k, first, TileEndRow(k), kReach);
        if (!stop) {
            return 9;
        }
        for (std::uint32_t y = first; y < TileEndRow(k); ++y) {
            const int stopRow = stop->stop.load();
            if (stopRow != gravimund::demosaic::RowStop::kOpen &&
                y + kReach - first >= static_cast<std::uint32_t>(stopRow)) {
                break;
            }
            WriteRow(k, y);
            stop->reached.store(static_cast<int>(y + 1 + kReach - first));
            stop->front.store(stop->reached.load());
            if (job == 0 && y == first + 3) {
                slowTileRunning = true;
                while (stop->stop.load() == gravimund::demosaic::RowStop::kOpen &&
                       std::chrono::steady_clock::now() < until) {
                    std::this_thread::yield();
                }
            }
        }
        keptRows[k] = CloseTileRows(k);
        const std::int32_t taken = TakenRowsResult(k);
        TakeRows(k);
        return taken;
    }
    const char* Name() const override { return "SlowTileStage"; }
    void Prepare() override
    {
        RecordingRowStage::Prepare();
        slowTileRunning = false;
    }

    std::array<std::uint32_t, 8> keptRows{};

private:
    static constexpr std::uint32_t kReach = 5;
    std::int32_t WorkRows(std::uint32_t job, std::uint32_t first, std::uint32_t rows) override
    {
        for (std::uint32_t y = first; y < first + rows; ++y) {
            WriteRow(job, y);
        }
        return 0;
    }
    void WriteRow(std::uint32_t job, std::uint32_t y)
    {
        const LUMX_IMAGE& in = *InputRecord();
        const LUMX_IMAGE& out = *OutputRecord();
        const auto* const samples = static_cast<const std::uint16_t*>(in.Plane);
        const std::uint32_t top = y >= kReach ? y - kReach : 0;
        const std::uint32_t bottom = std::min(y + kReach, in.Height - 1);
        for (std::uint32_t x = 0; x < in.Width; ++x) {
            std::uint32_t sum = 0;
            for (std::uint32_t r = top; r <= bottom; ++r) {
                sum += samples[std::size_t{r} * in.Width + x];
            }
            static_cast<std::uint16_t*>(out.Plane)[std::size_t{y} * in.Width + x] =
                static_cast<std::uint16_t>(sum / (bottom - top + 1));
        }
        Note(job, y);
    }
    std::atomic<bool> slowTileRunning{false};
};

// A job out of work takes over the lower rows of a tile whose job runs slowly: every row is written
// once, tile 0's rows from the row its job was stopped at by another job, and the bytes are the
// whole run's, at several tile counts, with and without rows left over.
TEST(ParallelStage, RowsOfASlowTileGoToAJobOutOfWork)
{
    for (const std::uint8_t T : {2, 3, 8}) {
        for (const std::uint32_t rows : {48u * T, 48u * T + 37}) {
            SCOPED_TRACE("T = " + std::to_string(T) + ", rows " + std::to_string(rows));
            StageContext<SlowTileStage> context(T);
            GreyImage input = randomImage(9, rows, rows + T);
            GreyImage whole(9, rows), tiled(9, rows, 0xFFFF);
            ASSERT_EQ(context.Run(input.record, whole.record, nullptr, true), 0);
            ASSERT_EQ(context.Run(input.record, tiled.record), 0);
            EXPECT_EQ(tiled.samples, whole.samples);
            const auto end = static_cast<std::uint32_t>(ParallelJobTables::Instance().splitOut[0]);
            const std::uint32_t kept = context.stage->keptRows[0];
            EXPECT_GE(kept, 4U);
            EXPECT_LT(kept, end);
            for (std::uint32_t y = 0; y < rows; ++y) {
                EXPECT_EQ(context.stage->writes[y].load(), 1) << "row " << y;
                if (y < end) {
                    EXPECT_EQ(context.stage->writer[y].load() != 0, y >= kept) << "row " << y;
                }
            }
        }
    }
}

TEST(ParallelStage, ThreadCounts)
{
    StageContext<VerticalMeanStage> context(12, 16);
    EXPECT_TRUE(context.stage->Parallel());
    EXPECT_EQ(ParallelJobTables::Instance().threads, 8);
    EXPECT_GE(context.pool->Count(), 8);
    GreyImage input = randomImage(4, 600, 2), output(4, 600);
    ASSERT_EQ(context.Run(input.record, output.record), 0);
    EXPECT_EQ(context.stage->TileCount(), 8);
    EXPECT_EQ(context.stage->tileRuns, 15);

    for (std::uint8_t off : {0, 1}) {
        context.stage->SetThreadCount(off);
        EXPECT_FALSE(context.stage->Parallel());
        const int tiles = context.stage->tileRuns;
        ASSERT_EQ(context.Run(input.record, output.record), 0);
        EXPECT_EQ(context.stage->tileRuns, tiles) << "every run goes whole";
    }
    EXPECT_EQ(context.stage->wholeRuns, 2);
}

TEST(ParallelStage, EveryTileJobSeesTheReferenceRowsUnderItsTile)
{
    StageContext<ReferenceStage> context(4);
    GreyImage input = randomImage(5, 1000, 3), reference = randomImage(5, 1000, 4);
    LumxShadingData shading{};
    shading.GainTable = reference.samples.data();
    shading.DimX = 5;
    shading.DimY = 1000;
    StepRecord steps{};
    steps.Binning = 1;
    steps.ShadingData = &shading;
    GreyImage tiled(5, 1000), whole(5, 1000);
    ASSERT_EQ(context.Run(input.record, tiled.record, &steps), 0);
    EXPECT_EQ(context.stage->tileRuns, 4);
    ASSERT_EQ(context.Run(input.record, whole.record, &steps, true), 0);
    EXPECT_EQ(tiled.samples, whole.samples);
    EXPECT_EQ(shading.DimY, 1000) << "the caller's record keeps its height";
    EXPECT_EQ(steps.WindowHeight, 1000);
    EXPECT_EQ(steps.ShadingData, &shading);
}

// Two processing contexts, the second made after the first with the same thread count, run
// tiled stages on their own images at once, while a third context comes and goes.
TEST(ParallelStage, ContextsRunAtOnceWithoutHarmingEachOther)
{
    constexpr int kFrames = 300;
    auto run = [](std::uint32_t seed, std::uint16_t borderLines) {
        StageContext<VerticalMeanStage> context(4, borderLines);
        GreyImage input = randomImage(16, 480, seed), expected(16, 480), output(16, 480);
        if (context.Run(input.record, expected.record, nullptr, true) != 0) {
            return -1;
        }
        int wrong = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            std::fill(output.samples.begin(), output.samples.end(), 0);
            wrong += context.Run(input.record, output.record) != 0 || output.samples != expected.samples;
        }
        return context.stage->tileRuns > 0 ? wrong : -2;
    };
    auto first = std::async(std::launch::async, run, 1, 16);
    auto second = std::async(std::launch::async, run, 2, 8);
    std::atomic<bool> done{false};
    std::thread churn([&done] {
        while (!done) {
            StageContext<VerticalMeanStage> passing(4, 16);
            GreyImage input = randomImage(16, 200, 3), output(16, 200);
            passing.Run(input.record, output.record);
        }
    });
    const auto bound = std::chrono::minutes(2);
    const bool finished =
        first.wait_for(bound) == std::future_status::ready && second.wait_for(bound) == std::future_status::ready;
    done = true;
    churn.join();
    ASSERT_TRUE(finished) << "a context hangs";
    EXPECT_EQ(first.get(), 0);
    EXPECT_EQ(second.get(), 0);
}

TEST(ParallelStage, TheHandlerIgnoresControlValuesAndANullPool)
{
    EXPECT_EQ(ParallelAbstractionWorkerHandler(0, nullptr), 0);
    StageContext<VerticalMeanStage> context(2, 16);
    for (std::uint32_t message : {0x7FFFFFFEu, 0x7FFFFFFFu, 0x80000000u, 3u, 100u}) {
        ParallelAbstractionWorkerHandler(static_cast<std::int32_t>(message), context.pool.get());
    }
    EXPECT_EQ(context.stage->tileRuns, 0);
    EXPECT_FALSE(context.pool->Awake(3));
}

}  // namespace
}  // namespace vyk::lumbrix
