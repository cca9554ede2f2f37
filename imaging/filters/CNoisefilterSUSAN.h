#pragma once
// SUSAN-type noise filter for 16-bit planes: each output sample is the mean of its square
// window, every neighbour weighted by a spatial Gaussian of its distance (the centre by 0) and
// by its grey-value similarity exp(-(d / t)^2) to the centre, so that edges are kept. It filters
// one plane (WorkCI), the four colour sites of a Bayer mosaic as sub-images (WorkBM), or the
// mosaic directly with same-colour neighbours (WorkBM_DirectLong). Samples above the largest
// grey value are weighed as differences of at most that value. Failures return 1.
#include <cstdint>
#include <functional>
#include <vector>

#include "gravimund_export.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/SimdDispatch.h"

class CBereich_Offset;

// A rectangle inside a buffer: rowGap samples lie between the end of one row and the next.
struct PartImage {
    uint16_t* data = nullptr;
    int width = 0;
    int height = 0;
    int rowGap = 0;
};

class GRAVIMUND_API CNoisefilterSUSAN {
public:
    CNoisefilterSUSAN();
    // A copy takes the parameters and builds its own tables; work buffers are not shared.
    CNoisefilterSUSAN(const CNoisefilterSUSAN& other);
    CNoisefilterSUSAN& operator=(const CNoisefilterSUSAN& other);
    ~CNoisefilterSUSAN();

    // Largest grey value M, a stored second value, brightness threshold t and radius r (the
    // window is 2r + 1 a side). Rebuilds the tables; 0, or 1 for each table whose size (M or
    // r) is 0 or less or that memory refused (that table keeps its contents).
    int SetParameter(int maxGrey, int value, double threshold, int radius);
    int GetParameter(int* maxGrey, int* value, double* threshold, int* radius);

    // Filters the region of the plane into out, which has the region's size. 0, or 1.
    int WorkCI(CBereich_Offset* region, CI2Matrix* in, CI2Matrix* out);
    // The same for each colour site of a mosaic as a sub-image.
    virtual int WorkBM(CBereich_Offset* region, CI2Matrix* in, CI2Matrix* out);
    // The same result as WorkBM, on the mosaic itself; only border strips are copied.
    int WorkBM_DirectLong(CBereich_Offset* region, CI2Matrix* in, CI2Matrix* out);
    // Mean of the middle two of the eight samples around the centre of the 3 x 3 block of the
    // enlarged input whose top-left sample is (row - r, column - r); 0 where the block leaves it.
    unsigned short median(int row, int column);

    // The kernel form for the runs (tests compare the forms).
    void SetForm(gravimund::simd::Form form) { form_ = form; }

    double SpatialSigma() const { return sigma_; }
    const std::vector<float>& PlaneSpatialTable() const { return planeSpatial_; }
    const std::vector<float>& SubImageSpatialTable() const { return subSpatial_; }

protected:
    // Enlarges the region of in by r on every side, mirrored with the edge sample repeated.
    int EnlargeInput(CI2Matrix* in);
    // Sub-image of site 1-4 (even/even, even/odd, odd/even, odd/odd) enlarged by r, the nearest
    // same-colour sample repeated beyond the mosaic, and its output.
    int MakeSUSANInputOutput(int position, CI2Matrix* in, CI2Matrix* out);
    // Writes the sub-image output into the site's samples of out and frees both sub-images.
    int GetSUSANResult(int position, CI2Matrix* out);
    // The kernel over the output work plane with the given spatial table.
    virtual int Work(float* spatial);
    int GeneratePartImages();
    int Work_Direct(PartImage source, PartImage destination);
    int GenerateGrayValueLUT(int previousMaxGrey);
    int GenerateMaskLUT();

    // The checks the runs share: M, tables, sizes. Fills rows and columns of the region.
    bool Ready(CBereich_Offset* region, const CI2Matrix* in, const CI2Matrix* out,
               const std::vector<float>& spatial);
    // WorkBM's loop over the four sites, each filtered by kernel().
    int EachSite(CI2Matrix* in, CI2Matrix* out, const std::function<void(int position)>& kernel);
    void FreeWorkPlanes();
    void FreeStrips();
    // The kernel over rows x cols outputs whose centres start at centre.
    void RunKernel(const uint16_t* centre, int inputStride, uint16_t* output, int outputStride, int rows, int cols,
                   int step, const float* spatial) const;

    int maxGrey_ = 16383;
    int value_ = 1;
    double threshold_ = 350.0;
    double sigma_ = 1.99;
    CBereich_Offset* region_ = nullptr;
    int regionRows_ = 0;
    int regionCols_ = 0;
    CI2Matrix inputWork_;   // owned
    CI2Matrix outputWork_;  // owned only while a sub-image is filtered
    bool outputOwned_ = false;
    std::vector<float> brightness_;  // 2M + 1 entries, difference -M first
    std::vector<float> subSpatial_;
    std::vector<float> planeSpatial_;
    int radius_ = 3;
    int tableRadius_ = 0;  // the radius the spatial tables were built for
    PartImage sources_[5];
    PartImage destinations_[5];
    std::vector<uint16_t> strips_[4];
    const CI2Matrix* directInput_ = nullptr;
    CI2Matrix* directOutput_ = nullptr;
    gravimund::simd::Form form_ = gravimund::simd::BestForm();
};
