#pragma once
// The binomial cascade of the fast Gauss means along the rows and then down the columns, over
// lines mirrored at both ends without repeating the edge sample, in one streaming pass: each
// row is filtered as it is read and enters the column stages at once; a ring of the last n + 1
// filtered rows serves the mirrored first and last rows. The result equals
// GaussZeilenFilter000's ZeilenMittelung followed by its SpaltenMittelung. GaussMittelung returns
// 1 when done; -1 the images are missing or differ in size, -2 n < 1, -3 n > columns − 2, -4 fewer
// than n + 2 rows; nothing is written then. A stage buffer that cannot be allocated raises the
// int 2. src may be dst.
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

class GRAVIMUND_API GaussFilter000 {
public:
    explicit GaussFilter000(gravimund::simd::Form form = gravimund::simd::BestForm());
    virtual ~GaussFilter000();

    virtual int GaussMittelung(int n, const CI2Matrix* src, CI2Matrix* dst);
    // The checks for the stored radius and images, then the stage buffers; 1 or the negative code.
    virtual int ParameterInitUndCheck();
    // Frees the buffers of the call. Returns 1.
    virtual int ParameterExit();

    // The steps of GaussMittelung; each returns 1. Rows 0, 1 … n − 1, n, n + 1 … rows − 1 are
    // read by ZeilenFilter0, ZeilenFilter1, ZeilenFilter1_ and ZeilenFilter2; ZeilenFilter3 feeds
    // the mirrored last rows from the ring.
    virtual int ZeilenFilter0();
    virtual int ZeilenFilter1();
    virtual int ZeilenFilter1_();
    virtual int ZeilenFilter2();
    virtual int ZeilenFilter3();
    virtual int Puffer_Initialisierung();  // empty column stages, the ring at row 0
    virtual int ZR_Anfang();  // the mirrored head x(n) … x(1) of the row
    virtual int ZR_Mitte0();  // the row's own samples (the four Mitte steps share one body)
    virtual int ZR_Mitte1();
    virtual int ZR_Mitte1_();
    virtual int ZR_Mitte2();
    virtual int ZR_Ende0();  // the mirrored tail, the cascade, the filtered row into the ring
    virtual int ZR_Ende1();  // (the four Ende steps share one body)
    virtual int ZR_Ende1_();
    virtual int ZR_Ende2();
    virtual int SR_Anfang();  // the column start: ring rows n … 1
    virtual int SR_Anfang_();  // ring rows 0 … n, which give output row 0
    virtual int SR_Mitte();  // the current ring row, one output row
    virtual int Puffer_Umschaltung0();  // on to the next row
    virtual int Puffer_Umschaltung1();

protected:
    const uint16_t* SourceRow() const;
    uint16_t* Ring(int row);
    void EnterColumns(int row);

    gravimund::simd::Form form;
    const CI2Matrix* src = nullptr;
    CI2Matrix* dst = nullptr;
    int rows = 0;
    int cols = 0;
    int row = 0;
    int outputRow = 0;
    int window = 0;
    int radius = 0;
    std::shared_ptr<gravimund::mean::CascadeRow> rowStages;
    std::shared_ptr<gravimund::mean::StageLanes> columnStages;
    std::vector<uint16_t> ring;
};
