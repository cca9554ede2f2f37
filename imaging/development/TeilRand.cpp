#include "imaging/development/TeilRand.h"

#include <algorithm>

#include "imaging/facade/ZaleqInterpolationsInterface1.h"

namespace gravimund::entwicklung {

namespace {

constexpr int kLinks = 2;
constexpr int kRechts = 4;
constexpr int kOben = 8;
constexpr int kUnten = 16;
// A mask with no side bit: every side mirrored (0 would clear the sides, 1 select all four).
constexpr int kKeineSeite = 32;

}  // namespace

int TeilRandModus(int modus, int teil, int teile)
{
    if (modus == 0)
        return 0;
    int m = modus == 1 ? kLinks | kRechts | kOben | kUnten : modus;
    if (teil > 0)
        m &= ~kOben;
    if (teil < teile - 1)
        m &= ~kUnten;
    return m == 0 || m == 1 ? m | kKeineSeite : m;
}

TeilRandModi::TeilRandModi(std::span<const std::unique_ptr<ZaleqInterpolationsInterface>> facades, int teile)
{
    const int n = std::min(teile, static_cast<int>(facades.size()));
    for (int i = 0; i < n; ++i) {
        auto* facade = dynamic_cast<ZaleqInterpolationsInterface1*>(facades[static_cast<size_t>(i)].get());
        if (facade == nullptr || facade->sieveMoire)
            continue;
        vorher_.emplace_back(facade, facade->borderMode);
        facade->borderMode = TeilRandModus(facade->borderMode, i, teile);
    }
}

TeilRandModi::~TeilRandModi()
{
    for (const auto& [facade, modus] : vorher_)
        facade->borderMode = modus;
}

}  // namespace gravimund::entwicklung
