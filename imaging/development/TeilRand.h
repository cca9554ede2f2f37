#pragma once
// The border tiles of a part's demosaicing run. An edge of a part that lies inside the image
// falls in the part's border rows, which never reach the output (the join copies the odd parts'
// cores over the even parts' borders, and the odd parts' borders stay in their buffer), so a
// tile there is wasted work: at eight parts of a 1536-row mosaic it was more than half of each
// part's run. A part keeps the tiles of its left and right sides and of the image's own top or
// bottom edge, unless those two run as tasks of their own (Bildraender); the facade mirrors the
// sides left out, within those border rows.
#include <memory>
#include <span>
#include <utility>
#include <vector>

class ZaleqInterpolationsInterface;
class ZaleqInterpolationsInterface1;

namespace gravimund::entwicklung {

// The image's top and bottom tiles that run as tasks of their own, beside the parts.
struct Bildraender {
    bool oben = false;
    bool unten = false;
};

// The border mode of part teil of teile under modus (0 no tiles, 1 all four, any other value
// the bits 2 left, 4 right, 8 top and 16 bottom), without the image's edges in aussen.
int TeilRandModus(int modus, int teil, int teile, Bildraender aussen = {});

// Whether a task of its own can take over the image's top (oben) or bottom tile from the part
// facade: its mode selects that side and both of the left and right ones, and the sieve-moire
// filter (which reads the border rows again) is off.
bool BildrandAbgebbar(const ZaleqInterpolationsInterface* facade, bool oben);

// Gives the first teile part facades their parts' border modes for one run and restores the
// modes they had when it ends. A facade with the sieve-moire filter on keeps its mode: the
// filter reads the interpolated border rows again.
class TeilRandModi {
public:
    TeilRandModi(std::span<const std::unique_ptr<ZaleqInterpolationsInterface>> facades, int teile,
                 Bildraender aussen = {});
    ~TeilRandModi();
    TeilRandModi(const TeilRandModi&) = delete;
    TeilRandModi& operator=(const TeilRandModi&) = delete;

private:
    std::vector<std::pair<ZaleqInterpolationsInterface1*, int>> vorher_;
};

}  // namespace gravimund::entwicklung
