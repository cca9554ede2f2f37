// Encoding and decoding one 2048 x 1536 24-bit picture at qualities 90 and 75, single thread:
// ours beside TurboJPEG, with the flags closest to our arithmetic (fast integer DCT, plain
// chroma upsampling) and with its defaults. Our encoder writes 4:2:0 only, so the encoders
// compare in 4:2:0; both decoders read our 4:2:0 stream and TurboJPEG's 4:4:4 stream of the
// same quality. Counters: megapixels per second and the stream size in bytes.
#include <benchmark/benchmark.h>

#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <random>
#include <vector>

#include "app/image/JpegDecoder.h"
#include "app/image/JpegEncoder.h"

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;
// Rows of a DIB are padded to a multiple of 4 bytes. Here 3 * 2048 = 6144 is already one, and
// (6144 + 3) / 4 * 4 gives 6144 again, so there is no padding at this width.
constexpr std::size_t kRowBytes = (3 * kWidth + 3) / 4 * 4;

// A bottom-up DIB (blue, green, red) that resembles a photograph: smooth gradients, objects
// with hard edges and fine sensor-like texture, from a fixed seed.
const std::vector<std::uint8_t>& Picture()
{
    static const std::vector<std::uint8_t> bits = [] {
        std::vector<std::uint8_t> dib(kRowBytes * kHeight);
        // The engine's sequence is fixed by the standard and is reduced with % instead of a
        // library distribution, and braced lists evaluate left to right, so the draws come in a
        // fixed order. Adding or moving a draw changes the picture and with it the stream sizes.
        std::mt19937 random(20261218);
        struct Disc {
            int x, y, r2, colour[3];
        };
        std::vector<Disc> discs;
        for (int i = 0; i < 40; ++i) {
            // Radii run from 20 to 219; the square is stored so that the inside test below needs
            // no root.
            const int r = 20 + static_cast<int>(random() % 200);
            discs.push_back({static_cast<int>(random() % kWidth), static_cast<int>(random() % kHeight), r * r,
                             {static_cast<int>(random() % 256), static_cast<int>(random() % 256), static_cast<int>(random() % 256)}});
        }
        for (int y = 0; y < kHeight; ++y) {
            // Bottom-up order: picture row y = 0 goes to the last row of the buffer, y = 1535 to
            // offset 0.
            std::uint8_t* row = dib.data() + static_cast<std::size_t>(kHeight - 1 - y) * kRowBytes;
            for (int x = 0; x < kWidth; ++x) {
                // c holds red, green, blue. Integer division keeps red in 40..189, green in
                // 60..179 and blue in 101..200.
                int c[3] = {40 + 150 * x / kWidth, 60 + 120 * y / kHeight, 200 - 100 * (x + y) / (kWidth + kHeight)};
                for (const Disc& d : discs) {
                    if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) < d.r2) {
                        for (int k = 0; k < 3; ++k) {
                            // Three parts disc to one part of what lies below: 100 under a disc of
                            // 200 becomes (100 + 600) / 4 = 175. Where discs overlap, the later
                            // one in the list dominates.
                            c[k] = (c[k] + 3 * d.colour[k]) / 4;
                        }
                    }
                }
                // One draw per pixel, -8 to 8, added to all three channels, so the texture is in
                // brightness rather than colour.
                const int grain = static_cast<int>(random() % 17) - 8;
                for (int k = 0; k < 3; ++k) {
                    // The index 2 - k turns red, green, blue into the DIB's blue, green, red.
                    // Without the clamp 255 + 8 would wrap to 7.
                    row[3 * x + 2 - k] = static_cast<std::uint8_t>(std::clamp(c[k] + grain, 0, 255));
                }
            }
        }
        return dib;
    }();
    return bits;
}

std::vector<std::uint8_t> EncodeOurs(int quality)
{
    JpegEncoder encoder;
    encoder.Init(quality);
    std::vector<std::uint8_t> stream;
    encoder.Encode(Picture(), stream, kWidth, kHeight);
    return stream;
}

// With a null buffer tjCompress2 allocates the output itself, so it is copied into the vector and
// then released with tjFree. If compression fails, the result is an empty vector.
std::vector<std::uint8_t> EncodeTurbo444(int quality)
{
    tjhandle handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> stream;
    if (tjCompress2(handle, Picture().data(), kWidth, static_cast<int>(kRowBytes), kHeight, TJPF_BGR, &buffer, &size, TJSAMP_444,
                    quality, TJFLAG_FASTDCT | TJFLAG_BOTTOMUP)
        == 0) {
        stream.assign(buffer, buffer + size);
    }
    tjFree(buffer);
    tjDestroy(handle);
    return stream;
}

// The stream to decode: range(0) the quality, range(1) 1 for TurboJPEG's 4:4:4 stream, 0 for ours.
const std::vector<std::uint8_t>& StreamOf(const benchmark::State& state)
{
    // Each stream is encoded once, on first request, and then shared, so both decoders read the
    // same bytes. Map insertions leave existing elements in place, so references returned earlier
    // stay valid. The map has no lock; the benchmarks using it run on one thread.
    static std::map<std::pair<int, int>, std::vector<std::uint8_t>> streams;
    const auto key = std::make_pair(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    auto found = streams.find(key);
    if (found == streams.end()) {
        found = streams.emplace(key, key.second == 1 ? EncodeTurbo444(key.first) : EncodeOurs(key.first)).first;
    }
    return found->second;
}

void Report(benchmark::State& state, std::size_t streamBytes)
{
    // The library multiplies this by the iterations and divides by the time: one picture is
    // 3.145728 megapixels, so 10 ms per iteration reads as about 315 MP/s.
    state.counters["MP/s"] = benchmark::Counter(kWidth * kHeight / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bytes"] = static_cast<double>(streamBytes);
}

void OursEncode(benchmark::State& state)
{
    std::vector<std::uint8_t> stream;
    for (auto _ : state) {
        stream.clear();
        // Constructing the encoder and Init are inside the loop and so part of the measured time,
        // whereas TurboEncode creates its handle once before its loop.
        JpegEncoder encoder;
        encoder.Init(static_cast<int>(state.range(0)));
        encoder.Encode(Picture(), stream, kWidth, kHeight);
        benchmark::DoNotOptimize(stream.data());
    }
    Report(state, stream.size());
}

void TurboEncode(benchmark::State& state, int flags)
{
    tjhandle handle = tjInitCompress();
    // tjBufSize gives the worst-case stream size for these dimensions and subsampling, which
    // TJFLAG_NOREALLOC requires, as the library may then not enlarge the buffer.
    unsigned char* buffer = tjAlloc(static_cast<int>(tjBufSize(kWidth, kHeight, TJSAMP_420)));
    unsigned long size = 0;
    for (auto _ : state) {
        // size is both input and output: it goes in as the buffer's capacity and comes back as the
        // stream's length. Without the reset the next call would be told that the buffer is only
        // as large as the last stream.
        size = tjBufSize(kWidth, kHeight, TJSAMP_420);
        if (tjCompress2(handle, Picture().data(), kWidth, static_cast<int>(kRowBytes), kHeight, TJPF_BGR, &buffer, &size, TJSAMP_420,
                        static_cast<int>(state.range(0)), flags | TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC)
            != 0) {
            state.SkipWithError(tjGetErrorStr2(handle));
            break;
        }
        benchmark::DoNotOptimize(buffer);
    }
    Report(state, size);
    tjFree(buffer);
    tjDestroy(handle);
}

void OursDecode(benchmark::State& state)
{
    std::vector<std::uint8_t> bits(kRowBytes * kHeight);
    // Fetched before the loop, so an encoding on first request is not timed.
    const std::vector<std::uint8_t>& stream = StreamOf(state);
    for (auto _ : state) {
        JpegDecoder decoder;
        int width = 0;
        int height = 0;
        std::size_t headerLength = 0;
        // ReadHeader must come first, as it yields the offset at which Decode's data starts; the
        // || skips Decode when the header is refused.
        if (!decoder.ReadHeader(stream, width, height, headerLength) || !decoder.Decode(std::span(stream).subspan(headerLength), bits)) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(bits.data());
    }
    Report(state, stream.size());
}

void TurboDecode(benchmark::State& state, int flags)
{
    tjhandle handle = tjInitDecompress();
    std::vector<std::uint8_t> bits(kRowBytes * kHeight);
    const std::vector<std::uint8_t>& stream = StreamOf(state);
    for (auto _ : state) {
        if (tjDecompress2(handle, stream.data(), static_cast<unsigned long>(stream.size()), bits.data(), kWidth, static_cast<int>(kRowBytes),
                          kHeight, TJPF_BGR, flags | TJFLAG_BOTTOMUP)
            != 0) {
            // The break is needed because SkipWithError does not leave the loop itself; the handle
            // is still destroyed below.
            state.SkipWithError(tjGetErrorStr2(handle));
            break;
        }
        benchmark::DoNotOptimize(bits.data());
    }
    Report(state, stream.size());
    tjDestroy(handle);
}

} // namespace

void Qualities(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"quality"})->Arg(90)->Arg(75)->Unit(benchmark::kMillisecond);
}

void Streams(benchmark::internal::Benchmark* b)
{
    // The order of the arguments is what StreamOf relies on: quality in range(0), the stream's
    // origin in range(1). The loops register 90/0, 90/1, 75/0 and 75/1.
    b->ArgNames({"quality", "turbo444"});
    for (int quality : {90, 75}) {
        for (int turbo444 : {0, 1}) {
            b->Args({quality, turbo444});
        }
    }
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(OursEncode)->Apply(Qualities);
// The second argument only names the variant in the output; the third arrives as flags, to which
// the function adds the bottom-up flag.
BENCHMARK_CAPTURE(TurboEncode, fastdct, TJFLAG_FASTDCT)->Apply(Qualities);
BENCHMARK_CAPTURE(TurboEncode, defaults, 0)->Apply(Qualities);
BENCHMARK(OursDecode)->Apply(Streams);
BENCHMARK_CAPTURE(TurboDecode, fastdct_fastupsample, TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE)->Apply(Streams);
BENCHMARK_CAPTURE(TurboDecode, defaults, 0)->Apply(Streams);

BENCHMARK_MAIN();
