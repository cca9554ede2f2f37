#pragma once
// Per-sample reference loops of the fast means and Gaussian filters, written straight from their
// formulas: a line is a vector of samples, an image is filtered by taking its lines out, running
// the formula and putting them back. The library's forms must give exactly these samples.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

namespace reference {

using Line = std::vector<int>;

// The streaming cascade: at time t sample t enters stage 0 and stage j + 1 takes the truncated
// mean of stage j before and after. Calls out(t, stages) after every entry.
inline void Cascade(const Line& x, int stages, const std::function<void(int, const Line&)>& out)
{
    Line previous(stages + 1, 0), current(stages + 1, 0);
    for (int t = 0; t < static_cast<int>(x.size()); ++t) {
        current[0] = x[t];
        for (int j = 0; j < std::min(t, stages); ++j)
            current[j + 1] = (previous[j] + current[j]) >> 1;
        out(t, current);
        previous = current;
    }
}

// The shrinking kernel: start, middle and end outputs.
inline Line GaussShrinking(const Line& x, int n)
{
    const int count = static_cast<int>(x.size());
    Line y(count);
    Cascade(x, 2 * n, [&](int t, const Line& s) {
        if (t < 2 * n && t % 2 == 0)
            y[t / 2] = s[t];
        if (t >= 2 * n)
            y[t - n] = s[2 * n];
        if (t == count - 1)
            for (int m = count - n; m < count; ++m)
                y[m] = s[2 * (count - 1 - m)];
    });
    return y;
}

// The full kernel over the line mirrored without repeating its edge samples.
inline Line GaussMirrored(const Line& x, int n)
{
    const int count = static_cast<int>(x.size());
    Line extended;
    for (int k = n; k >= 1; --k)
        extended.push_back(x[k]);
    extended.insert(extended.end(), x.begin(), x.end());
    for (int k = 1; k <= n; ++k)
        extended.push_back(x[count - 1 - k]);
    Line y(count);
    Cascade(extended, 2 * n, [&](int t, const Line& s) {
        if (t >= 2 * n)
            y[t - 2 * n] = s[2 * n];
    });
    return y;
}

// The window of the mirrored box mean at each position, as the multiset of its samples: the
// start mirrored at x0, the end folded back.
inline std::vector<std::multiset<int>> MirroredWindows(const Line& x, int n)
{
    const int count = static_cast<int>(x.size());
    std::multiset<int> window{x[0]};
    for (int k = 1; k <= n; ++k)
        window.insert({x[k], x[k]});
    std::vector<std::multiset<int>> windows{window};
    for (int m = 1; m < count; ++m) {
        int in, out;
        if (m <= n) {
            in = n + m;
            out = n - m + 1;
        } else if (m < count - n) {
            in = m + n;
            out = m - n - 1;
        } else {
            const int j = m - (count - n);
            in = count - 1 - j;
            out = count - n + j;
        }
        window.insert(x[in]);
        window.erase(window.find(x[out]));
        windows.push_back(window);
    }
    return windows;
}

inline int Sum(const std::multiset<int>& window)
{
    int sum = 0;
    for (int v : window)
        sum += v;
    return sum;
}

inline Line BoxMirrored(const Line& x, int n)
{
    Line y;
    for (const auto& window : MirroredWindows(x, n))
        y.push_back((Sum(window) / (2 * n + 1)) & 0xFFFF);
    return y;
}

inline Line BoxPassed(const Line& x, int n)
{
    const int count = static_cast<int>(x.size());
    Line y = x;
    for (int m = n; m < count - n; ++m) {
        int sum = 0;
        for (int k = m - n; k <= m + n; ++k)
            sum += x[k];
        y[m] = sum / (2 * n + 1);
    }
    return y;
}

// The trimmed mean: near the ends an extreme that occurs more than once in the window is taken
// out twice; with no divisor left, the untrimmed mean.
inline Line BoxTrimmed(const Line& x, int n)
{
    const int count = static_cast<int>(x.size());
    const auto windows = MirroredWindows(x, n);
    Line y;
    for (int m = 0; m < count; ++m) {
        const auto& w = windows[m];
        const int low = *w.begin();
        const int high = *w.rbegin();
        const int sum = Sum(w);
        if (m > n && m < count - n) {
            y.push_back((sum - low - high) / (2 * n - 1));
            continue;
        }
        int divisor = 2 * n - 1;
        int lowTerm = low, highTerm = high;
        if (w.count(low) > 1) {
            lowTerm *= 2;
            --divisor;
        }
        if (w.count(high) > 1) {
            highTerm *= 2;
            --divisor;
        }
        y.push_back(divisor <= 0 ? sum / (2 * n + 1) : (sum - lowTerm - highTerm) / divisor);
    }
    return y;
}

// An image as rows × cols ints.
struct Image {
    int rows;
    int cols;
    std::vector<uint16_t> samples;

    uint16_t Get(int r, int c) const { return samples[static_cast<size_t>(r) * cols + c]; }
    void Set(int r, int c, int v) { samples[static_cast<size_t>(r) * cols + c] = static_cast<uint16_t>(v); }
};

inline Image Random(int rows, int cols, int bits, uint32_t seed)
{
    std::mt19937 random(seed);
    Image image{rows, cols, std::vector<uint16_t>(static_cast<size_t>(rows) * cols)};
    for (auto& s : image.samples)
        s = static_cast<uint16_t>(random() & ((1u << bits) - 1));
    return image;
}

using LineFilter = std::function<Line(const Line&)>;

// Runs filter on each line of the rows (alongRows) or columns: the whole line, or with step 2
// its even and its odd samples as two lines over the first 2 × (length / 2) samples.
inline void Lines(Image& image, bool alongRows, int step, const LineFilter& filter)
{
    const int lines = alongRows ? image.rows : image.cols;
    const int length = alongRows ? image.cols : image.rows;
    for (int l = 0; l < lines; ++l) {
        for (int p = 0; p < step; ++p) {
            Line x;
            for (int t = 0; t < length / step; ++t)
                x.push_back(alongRows ? image.Get(l, step * t + p) : image.Get(step * t + p, l));
            const Line y = filter(x);
            for (int t = 0; t < length / step; ++t) {
                if (alongRows)
                    image.Set(l, step * t + p, y[t]);
                else
                    image.Set(step * t + p, l, y[t]);
            }
        }
    }
}

}  // namespace reference
