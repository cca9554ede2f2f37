#pragma once
// The binomial cascade of the fast Gauss means along one direction only, over lines mirrored at
// both ends without repeating the edge sample, so every output has the full order-2n kernel:
// ZeilenMittelung along the rows, SpaltenMittelung down the columns. Both return 1 when done;
// -1 the images are missing or differ in size, -2 n < 1, -3 n > columns − 2, and for the
// columns -4 fewer than n + 2 rows; nothing is written then. Stage buffers live only inside a
// call; one that cannot be allocated raises the int 2. src may be dst.
#include <cstdint>
#include <memory>
#include <vector>

#include "gravimund_export.h"
#include "imaging/base/SimdDispatch.h"

class CI2Matrix;

namespace gravimund::mean {
class CascadeRow;
class StageLanes;
}  // namespace gravimund::mean

class GRAVIMUND_API GaussZeilenFilter000 {
public:
    explicit GaussZeilenFilter000(gravimund::simd::Form form = gravimund::simd::BestForm());
    virtual ~GaussZeilenFilter000();

    virtual int ZeilenMittelung(int n, const CI2Matrix* src, CI2Matrix* dst);
    virtual int SpaltenMittelung(int n, const CI2Matrix* src, CI2Matrix* dst);
    // The checks for the stored radius and images, then the stage buffers; 0 or the negative code.
    virtual int ParameterInitUndCheck();
    // Frees the buffers of the call. Returns 1.
    virtual int ParameterExit();

    // The steps of the two operations; each returns 1.
    virtual int ZeilenFilter();  // the row at the walking row
    virtual int SpaltenFilter();  // the band of columns at the walking column
    virtual int Puffer_Initialisierung();  // empties the column stages for the next band
    virtual int ZR_Anfang();  // the mirrored head x(n) … x(1) of the row
    virtual int ZR_Mitte();  // the row's own samples
    virtual int ZR_Ende();  // the mirrored tail, the cascade, the row's outputs
    virtual int SR_Anfang();  // the mirrored head rows of the band
    virtual int SR_Mitte();  // the band's own rows, one output row each from row 2n on
    virtual int SR_Ende();  // the mirrored tail rows and the last output rows
    virtual int Puffer_Umschaltung1();  // on to the next row or band

protected:
    const uint16_t* Source(int row) const;
    void EnterColumnRow(int row);

    gravimund::simd::Form form;
    const CI2Matrix* src = nullptr;
    CI2Matrix* dst = nullptr;
    const uint16_t* srcSamples = nullptr;
    int rows = 0;
    int cols = 0;
    int row = 0;
    int column = 0;
    int bandWidth = 0;
    int entered = 0;
    int window = 0;
    int radius = 0;
    bool columns = false;
    std::shared_ptr<gravimund::mean::CascadeRow> rowStages;
    std::shared_ptr<gravimund::mean::StageLanes> columnStages;
    std::vector<uint16_t> sourceCopy;
};
