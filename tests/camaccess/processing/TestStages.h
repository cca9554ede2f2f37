#pragma once

// Stages of the parallel framework's own tests and benchmark: small routines whose whole-image
// and tiled runs must agree byte for byte.

#include "camaccess/processing/ParallelAbstraction.h"
#include "camaccess/processing/TiledImage.h"
#include "camaccess/processing/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace vyk::lumbrix::testing {

// One 16-bit grey image with its record.
struct GreyImage {
    GreyImage(std::uint32_t width, std::uint32_t height, std::uint16_t fill = 0)
        : samples(std::size_t{width} * height, fill)
    {
        record.Plane = samples.data();
        record.Channels = 1;
        record.Width = width;
        record.Height = height;
        record.BitsPerSample = 14;
    }
    std::uint16_t at(std::uint32_t x, std::uint32_t y) const { return samples[std::size_t{y} * record.Width + x]; }

    std::vector<std::uint16_t> samples;
    alignas(8) LUMX_IMAGE record{};
};

// A stage whose whole and tile runs apply one routine; it counts both kinds of run.
class TestStage : public ParallelAbstraction {
public:
    TestStage(WorkerPool* pool, std::uint16_t borderLines) : ParallelAbstraction(pool)
    {
        m_nBorderLines = borderLines;
        RegisterWithPool();
    }
    std::int32_t ProcessWhole() override
    {
        ++wholeRuns;
        return Apply(InputRecord(), OutputRecord(), *m_pSteps);
    }
    std::int32_t WorkTileVirtual(std::int32_t job) override
    {
        ++tileRuns;
        const JobView view = JobImages(job);
        return Apply(view.in, view.out, *view.steps);
    }
    const char* Name() const override { return "TestStage"; }
    void Prepare() override { RegisterWithPool(); }
    void ThreadsChanged() override { m_bPrepared = false; }

    std::atomic<int> wholeRuns{0};
    std::atomic<int> tileRuns{0};

protected:
    virtual std::int32_t Apply(const LUMX_IMAGE* in, LUMX_IMAGE* out, StepRecord& steps) = 0;

    static void WriteGeometry(const LUMX_IMAGE& out, StepRecord& steps)
    {
        steps.WindowX = steps.WindowY = 0;
        steps.WindowWidth = static_cast<std::int32_t>(out.Width);
        steps.WindowHeight = static_cast<std::int32_t>(out.Height);
        steps.Binning = 1;
    }
    static const std::uint16_t* Row(const LUMX_IMAGE& image, std::int64_t y)
    {
        y = std::clamp<std::int64_t>(y, 0, std::int64_t{image.Height} - 1);
        return static_cast<const std::uint16_t*>(image.Plane) + static_cast<std::size_t>(y) * image.Width;
    }
    static std::uint16_t* Row(LUMX_IMAGE& image, std::uint32_t y)
    {
        return static_cast<std::uint16_t*>(image.Plane) + std::size_t{y} * image.Width;
    }
};

// The mean of rows y − reach .. y + span − 1 − reach of the input at output row y ÷ factor
// rows, the image's first and last rows standing in for rows beyond its edges.
template <std::uint32_t kFactor, std::int32_t kReach, std::int32_t kSpan>
class RowMeanStage final : public TestStage {
public:
    RowMeanStage(WorkerPool* pool, std::uint16_t borderLines) : TestStage(pool, borderLines) {}

    // Output rows [first, first + count) of the routine.
    static void ApplyRows(const LUMX_IMAGE& in, LUMX_IMAGE& out, std::uint32_t first, std::uint32_t count)
    {
        for (std::uint32_t y = first; y < first + count; ++y) {
            std::uint16_t* to = Row(out, y);
            const std::int64_t top = std::int64_t{y} * kFactor - kReach;
            const std::uint16_t* rows[kSpan];
            for (std::int32_t d = 0; d < kSpan; ++d) {
                rows[d] = Row(in, top + d);
            }
            for (std::uint32_t x = 0; x < out.Width; ++x) {
                std::uint32_t sum = kSpan / 2;
                for (const std::uint16_t* row : rows) {
                    sum += row[x];
                }
                to[x] = static_cast<std::uint16_t>(sum / kSpan);
            }
        }
    }

private:
    std::int32_t Apply(const LUMX_IMAGE* in, LUMX_IMAGE* out, StepRecord& steps) override
    {
        if (!in || !out || in->Channels != 1 || out->Channels != 1 || in->Width != out->Width ||
            in->Height != kFactor * out->Height || in->Height == 0) {
            return 2;
        }
        ApplyRows(*in, *out, 0, out->Height);
        WriteGeometry(*out, steps);
        return 0;
    }
};

// The 5-row vertical mean (reach 2 rows), and the 2 : 1 decimation over 6 input rows.
using VerticalMeanStage = RowMeanStage<1, 2, 5>;
using DecimatingStage = RowMeanStage<2, 2, 6>;

// Adds the first shading reference (16-bit, the input's width) to the input; 7 when the
// job's shading record does not have the image's height.
class ReferenceStage final : public TestStage {
public:
    explicit ReferenceStage(WorkerPool* pool) : TestStage(pool, 0) {}

private:
    std::int32_t Apply(const LUMX_IMAGE* in, LUMX_IMAGE* out, StepRecord& steps) override
    {
        const auto* shading = static_cast<const LumxShadingData*>(steps.ShadingData);
        if (!in || !out || !shading || !shading->GainTable) {
            return 2;
        }
        if (shading->DimY != static_cast<std::int32_t>(in->Height)) {
            return 7;
        }
        const auto* reference = static_cast<const std::uint16_t*>(shading->GainTable);
        for (std::uint32_t y = 0; y < in->Height; ++y) {
            for (std::uint32_t x = 0; x < in->Width; ++x) {
                const std::size_t i = std::size_t{y} * in->Width + x;
                Row(*out, y)[x] = static_cast<std::uint16_t>(Row(*in, y)[x] + reference[i]);
            }
        }
        WriteGeometry(*out, steps);
        return 0;
    }
};

// Does nothing: the framework's own cost.
class EmptyStage final : public TestStage {
public:
    explicit EmptyStage(WorkerPool* pool, std::uint16_t borderLines = 0) : TestStage(pool, borderLines) {}

private:
    std::int32_t Apply(const LUMX_IMAGE*, LUMX_IMAGE*, StepRecord&) override { return 0; }
};

// What a processing context gives its stages: a pool, a stage and the two views. The pool goes
// first, so that no worker calls a stage that is gone.
template <typename Stage>
struct StageContext {
    template <typename... Args>
    explicit StageContext(std::uint8_t threads, Args... args)
        : pool(std::make_unique<WorkerPool>()), stage(std::make_unique<Stage>(pool.get(), args...))
    {
        stage->SetThreadCount(threads);
    }
    ~StageContext()
    {
        pool.reset();
        stage.reset();
    }
    std::int32_t Run(LUMX_IMAGE& input, LUMX_IMAGE& output, StepRecord* steps = nullptr, bool whole = false)
    {
        in.attach(&input);
        out.attach(&output);
        StepRecord plain{};
        plain.Binning = 1;
        return stage->Run(&in, &out, 7, steps ? steps : &plain, whole);
    }

    std::unique_ptr<WorkerPool> pool;
    std::unique_ptr<Stage> stage;
    TiledImage in, out;
};

}  // namespace vyk::lumbrix::testing
