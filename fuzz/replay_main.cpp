// Stands in for libFuzzer where the compiler has none: feeds every seed file to the entry
// point, then a fixed number of deterministic mutations of them.
//   usage: <target> <mutation count> <seed folder or file>...
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

void collect(const std::filesystem::path& path, std::vector<Bytes>& seeds)
{
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (entry.is_regular_file()) {
                collect(entry.path(), seeds);
            }
        }
        return;
    }
    // A path that cannot be opened reads as zero bytes and so adds an empty seed instead of
    // stopping the run.
    std::ifstream in(path, std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes the input by value, so the stored seed stays intact; rng is shared, so each call continues
// its sequence.
Bytes mutate(Bytes input, std::mt19937& rng)
{
    const int steps = 1 + int(rng() % 4);
    for (int i = 0; i < steps; ++i) {
        // An empty input gets position 0, which avoids a modulo by zero and is still valid for the
        // insertion, the one step that can make it grow again.
        const std::size_t at = input.empty() ? 0 : rng() % input.size();
        switch (rng() % 6) {
        case 0:
            if (!input.empty()) input[at] ^= std::uint8_t(1u << (rng() % 8));
            break;
        case 1:
            if (!input.empty()) input[at] = std::uint8_t(rng());
            break;
        case 2:
            input.insert(input.begin() + std::ptrdiff_t(at), std::uint8_t(rng()));
            break;
        case 3:
            if (!input.empty()) input.erase(input.begin() + std::ptrdiff_t(at));
            break;
        case 4:
            // Keeps the bytes before the position: 5 bytes cut at 2 leave 2, and a cut at 0 leaves
            // none, hence the empty checks in the other cases.
            input.resize(at);
            break;
        default: {
            // Interesting values for lengths and counts.
            static const std::uint8_t extremes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
            if (!input.empty()) input[at] = extremes[rng() % std::size(extremes)];
        }
        }
    }
    return input;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <mutations> <seed folder or file>...\n", argv[0]);
        return 2;
    }
    const long mutations = std::strtol(argv[1], nullptr, 10);
    std::vector<Bytes> seeds;
    for (int i = 2; i < argc; ++i) {
        collect(argv[i], seeds);
    }
    // One empty seed keeps the modulo by seeds.size() below valid when the folders hold no files.
    if (seeds.empty()) {
        seeds.emplace_back();
    }
    for (const Bytes& seed : seeds) {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    }
    // The fixed start value gives the same random sequence in every run.
    std::mt19937 rng(20261218);
    for (long i = 0; i < mutations; ++i) {
        // Seeds take turns: with 3 of them, runs 0 to 4 use seeds 0, 1, 2, 0, 1. Each mutation
        // starts from a seed, not from an earlier mutation.
        const Bytes input = mutate(seeds[std::size_t(i) % seeds.size()], rng);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("replayed %zu seeds and %ld mutations\n", seeds.size(), mutations);
    return 0;
}
