#pragma once
// Anisotropic-diffusion denoiser for three colour planes or a Bayer mosaic, in place: every
// iteration is a coarse eight-neighbour step at distance reach + 1 and a fine four-diagonal
// step at distance 1, in double, integer or table arithmetic. A mosaic is diffused per site,
// its two greens together as one packed plane or as two further sites. The callback hears
// (0, total) and then every finished iteration; a non-zero answer throws the int 1.
#include <vector>

#include "gravimund_export.h"
#include "imaging/filters/TImage.h"

class CBereich_Offset;
class CI2Matrix;

class GRAVIMUND_API ADProcessing001 {
public:
    using Progress = int (*)(int done, int total);

    ADProcessing001() = default;
    virtual ~ADProcessing001();

    // 3 x iterations (the arguments are not read).
    virtual int GetMaxSendCount(int, CI2Matrix* plane);
    // Integers 21-26 and doubles 3-4 of the noise-filter set.
    virtual int SetParameter(int* ints, double* doubles);
    virtual int GetParameter(int* ints, double* doubles);
    // The clip value, and green phase 1 for regions of Bayer offset 1 or 2.
    virtual int SetBayerMode(CBereich_Offset* region, int maximum);

    // 1 when a plane has no data or the planes differ in size, else 0.
    int ProcessRGB(CI2Matrix* red, CI2Matrix* green, CI2Matrix* blue, Progress progress);
    // 1 when the mosaic has no data, else 0; an odd last row or column stays.
    int ProcessBayer(CI2Matrix* mosaic, Progress progress);

    int GreenPhase() const { return greenPhase_; }

private:
    enum class Lattice { Plane, Site, Green };
    bool DoubleForm() const { return doubleForm_ != 0; }
    bool TableForm() const { return !DoubleForm() && tableForm_ == 1; }
    void BuildTables(double scale);
    void Report(int done, int total) const;
    // Iterations of coarse and fine steps from a into b and back; the work counter goes on.
    void Diffuse(TImage& a, TImage& b, Lattice lattice, int& done, int total);

    int iterations_ = 8;
    double step_ = 0.22;
    double limit_ = 12.0;
    int doubleForm_ = 1;
    int greenPhase_ = 0;
    int coarseReach_ = 2;
    int int24_ = 1;
    int tableForm_ = 0;
    int separateSites_ = 0;
    int maximum_ = 16383;
    // Two work images for a colour plane, two for a site plane, two for the packed greens.
    TImage images_[6];
    std::vector<int> diagonalTable_;
    std::vector<int> eightTable_;
    Progress progress_ = nullptr;
};
