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

int TeilRandModus(int modus, int teil, int teile, Bildraender aussen)
{
    if (modus == 0)
        return 0;
    int m = modus == 1 ? kLinks | kRechts | kOben | kUnten : modus;
    if (teil > 0 || aussen.oben)
        m &= ~kOben;
    if (teil < teile - 1 || aussen.unten)
        m &= ~kUnten;
    return m == 0 || m == 1 ? m | kKeineSeite : m;
}

bool BildrandAbgebbar(const ZaleqInterpolationsInterface* facade, bool oben)
{
    const auto* f = dynamic_cast<const ZaleqInterpolationsInterface1*>(facade);
    if (f == nullptr || f->sieveMoire || f->borderMode == 0)
        return false;
    // A side left out is mirrored after the tiles, the corners of the top and bottom rows
    // included, from the tile's rows: the task's rows would come too late for that.
    const int m = f->borderMode;
    const int seiten = kLinks | kRechts | (oben ? kOben : kUnten);
    return m == 1 || (m & seiten) == seiten;
}

TeilRandModi::TeilRandModi(std::span<const std::unique_ptr<ZaleqInterpolationsInterface>> facades, int teile,
                           Bildraender aussen)
{
    const int n = std::min(teile, static_cast<int>(facades.size()));
    for (int i = 0; i < n; ++i) {
        auto* facade = dynamic_cast<ZaleqInterpolationsInterface1*>(facades[static_cast<size_t>(i)].get());
        if (facade == nullptr || facade->sieveMoire)
            continue;
        vorher_.emplace_back(facade, facade->borderMode);
        facade->borderMode = TeilRandModus(facade->borderMode, i, teile, aussen);
    }
}

TeilRandModi::~TeilRandModi()
{
    for (const auto& [facade, modus] : vorher_)
        facade->borderMode = modus;
}

}  // namespace gravimund::entwicklung
