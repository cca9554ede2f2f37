/*
 * Paints comparison charts cell by cell and collects Lab differences on the way. Each chart method
 * checks its inputs, prepares what is the same for all patches (matrix products, the white) and
 * passes PaintChart a lambda that turns patch k into a Cell. PaintChart limits the two colours to
 * integers and has FarbfeldMalen draw them as nested rectangles through SetRectInI2MatrixAufWert.
 * The lambda also appends the patch's difference, so it has to run once per patch in rising order.
 * Init must bind the planes before any chart can be painted.
 */
#include "imaging/colour/XYZRGBVergleich000.h"

#include <algorithm>
#include <cmath>

#include "imaging/base/CBereich.h"
#include "imaging/base/CI2Matrix.h"
#include "imaging/base/DMatrix.h"
#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/CIE_Lab.h"
#include "imaging/colour/FarbTransformation000.h"
#include "imaging/colour/FarbTripelVektor.h"
#include "imaging/colour/RGBErweiterungVektor.h"
#include "imaging/colour/RGBrgbErweiterung.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface1.h"

namespace {

constexpr int kLargestChartValue = 16383;
constexpr int kLargestSample = 65535;

// Truncated and limited to 0 … largest; a value that is not a number gives 0.
int Limited(double v, int largest)
{
    // The negated test sends NaN to 0, and the limit is compared before the conversion, since
    // converting a double that int cannot hold is undefined. 12.9 gives 12, 20000 gives 16383 with
    // the chart limit.
    if (!(v > 0))
        return 0;
    return v >= largest ? largest : static_cast<int>(v);
}

struct Colour {
    double v[3] = {0, 0, 0};
};

Colour Of(const FarbTripel& t)
{
    return {{t.first, t.second, t.third}};
}

// m · c over m's first three columns (columns it lacks count 0).
Colour Times(const DMatrix& m, const Colour& c)
{
    Colour out;
    for (int r = 0; r < std::min(m.rows, 3); ++r)
        for (int j = 0; j < std::min(m.cols, 3); ++j)
            out.v[r] += m.data[r * m.cols + j] * c.v[j];
    return out;
}

// m · terms over the columns both have.
Colour TimesTerms(const DMatrix& m, const RGBErweiterung000& e)
{
    Colour out;
    for (int r = 0; r < std::min(m.rows, 3); ++r)
        for (int j = 0; j < std::min(m.cols, e.termCount); ++j)
            out.v[r] += m.data[r * m.cols + j] * e.terms[j];
    return out;
}

DMatrix Product(const DMatrix& a, const DMatrix& b)
{
    DMatrix p(a.rows, b.cols);
    // Zeroed first, so an element the multiplication does not write reads 0. The max calls keep a
    // negative dimension from turning into a huge size_t.
    std::fill_n(p.data, static_cast<size_t>(std::max(a.rows, 0)) * static_cast<size_t>(std::max(b.cols, 0)), 0.0);
    MatrixMultiplikation(a, b, p);
    return p;
}

// The camera triple through the rule's expansion and the matrix.
struct RuleModel {
    RuleModel(DMatrix* M, RGBErweiterung001* rule) : model(M, rule) {}
    Colour operator()(const Colour& s)
    {
        Colour out;
        model.Transformation(s.v[0], s.v[1], s.v[2], out.v);
        return out;
    }
    FarbTransformation000 model;
};

Colour Through(ZaleqFarbtransformationsInterface1& t, const Colour& c)
{
    Colour out;
    t.TransformationTripel(c.v[0], c.v[1], c.v[2], out.v[0], out.v[1], out.v[2], 0);
    return out;
}

// Both colours are converted against the same white, otherwise the difference would mix in a
// change of white. e is used untested, so callers check it first.
void AddDifference(CIE_LabVektor* e, const Colour& reference, const Colour& corrected, const CIE_XYZ& white)
{
    CIE_Lab a, b;
    a.XYZInit(reference.v[0], reference.v[1], reference.v[2], &white);
    b.XYZInit(corrected.v[0], corrected.v[1], corrected.v[2], &white);
    e->AddLab(a.first - b.first, a.second - b.second, a.third - b.third);
}

CIE_XYZ White(const Colour& c)
{
    return CIE_XYZ(c.v[0], c.v[1], c.v[2]);
}

// One patch of a chart: the two colours and the limit of the second.
struct Cell {
    Colour first;
    Colour second;
    // Only FarbvergleichsTafelB raises this, because it paints raw camera values as the second
    // colour.
    int secondLargest = kLargestChartValue;
};

} // namespace

RGBIntTripel::RGBIntTripel(int r, int g, int b) : R(r), G(g), B(b) {}

RGBIntTripel::~RGBIntTripel() = default;

int RGBIntTripel::Set(int r, int g, int b)
{
    R = r;
    G = g;
    B = b;
    return 1;
}

int SetRectInI2MatrixAufWert(CBereich* r, CI2Matrix* plane, int value)
{
    if (r == nullptr || plane == nullptr || plane->data == nullptr)
        return 1;
    // The last row and column are inclusive, so the highest valid ones are rows − 1 and cols − 1.
    // Each plane is cut by its own size, which lets the three planes differ.
    const int lastRow = std::min(r->lastRow, plane->rows - 1);
    const int lastCol = std::min(r->lastCol, plane->cols - 1);
    const int firstRow = std::max(std::min(r->firstRow, lastRow), 0);
    const int firstCol = std::max(std::min(r->firstCol, lastCol), 0);
    // std::fill wants one past the end, hence lastCol + 1 for an inclusive column. The value is
    // narrowed to 16 bits, so it should already lie in 0 … 65535.
    for (int y = firstRow; y <= lastRow; ++y)
        std::fill(plane->data + static_cast<long>(y) * plane->cols + firstCol,
                  plane->data + static_cast<long>(y) * plane->cols + lastCol + 1, static_cast<uint16_t>(value));
    return 1;
}

XYZRGBVergleich000::XYZRGBVergleich000() : XYZRGBVergleich000(12, 20) {}

XYZRGBVergleich000::XYZRGBVergleich000(int newRows, int newColumns) : rows(newRows), columns(newColumns)
{
    // width and height hold their defaults here, so the default chart of 12 rows and 20 columns
    // gets cells of 1000 / 20 = 50 by 600 / 12 = 50 until Init brings the real size.
    UpdateCells();
}

XYZRGBVergleich000::~XYZRGBVergleich000() = default;

// Runs only from the constructor and Init. The grid and size members are public, so after changing
// them directly Init has to be called again, or the cells keep their old size. The division drops
// the remainder: a width of 1010 with 20 columns gives 50 and leaves the last 10 pixel columns
// unpainted.
void XYZRGBVergleich000::UpdateCells()
{
    cellWidth = columns > 0 ? width / columns : 0;
    cellHeight = rows > 0 ? height / rows : 0;
}

int XYZRGBVergleich000::Init(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    planeR = r;
    planeG = g;
    planeB = b;
    // A null r keeps the former size; Ready then refuses to paint until planes are bound again.
    if (r != nullptr) {
        width = r->cols;
        height = r->rows;
    }
    UpdateCells();
    return 1;
}

bool XYZRGBVergleich000::Ready() const
{
    return planeR != nullptr && planeG != nullptr && planeB != nullptr && rows > 0 && columns > 0;
}

int XYZRGBVergleich000::FarbfeldMalen(int row, int column, RGBIntTripel* first, RGBIntTripel* second)
{
    const int ph = cellHeight, pw = cellWidth;
    const int y0 = row * ph, x0 = column * pw;
    // With a 50 × 50 cell and margins of 4, h = 42 / 2 = 21 and w3 = 42 / 3 = 14.
    const int h = (ph - 2 * marginY) / 2, w3 = (pw - 2 * marginX) / 3;
    // The order matters because later rectangles cover earlier ones: background, the two bands,
    // then the inner squares, each in the colour of the other band.
    const RGBIntTripel* colour[5] = {&background, first, second, second, first};
    CBereich rect[5];
    rect[0].Init(x0, y0, x0 + pw - 1, y0 + ph - 1);
    // In the 50 × 50 cell the upper band covers rows 4 … 25 and the lower one 25 … 46, both in
    // columns 4 … 46. The shared row 25 ends up in the second colour, as that band is painted
    // later.
    rect[1].Init(x0 + marginX, y0 + marginY, x0 + pw - marginX, y0 + marginY + h);
    rect[2].Init(x0 + marginX, y0 + marginY + h, x0 + pw - marginX, y0 + marginY + 2 * h);
    // The inner squares take the middle third, columns 18 … 32, in rows 14 … 24 above and 25 … 35
    // below. They meet at the border of the bands, so both colours can be compared edge to edge.
    rect[3].Init(x0 + marginX + w3, y0 + marginY + h / 2, x0 + marginX + 2 * w3, y0 + marginY + 2 * (h / 2));
    rect[4].Init(x0 + marginX + w3, y0 + marginY + h, x0 + marginX + 2 * w3, y0 + marginY + h + h / 2);
    for (int k = 0; k < 5; ++k) {
        SetRectInI2MatrixAufWert(&rect[k], planeR, colour[k]->R);
        SetRectInI2MatrixAufWert(&rect[k], planeG, colour[k]->G);
        SetRectInI2MatrixAufWert(&rect[k], planeB, colour[k]->B);
    }
    return 1;
}

// Paints every cell with cell(k), after sizing e (when given) for one difference per cell.
template <class CellOf> static int PaintChart(XYZRGBVergleich000& chart, CIE_LabVektor* e, CellOf cellOf)
{
    const int patches = chart.rows * chart.columns;
    if (e != nullptr) {
        e->Create(patches);
        // The count goes back to 0 so that the differences appended by cellOf replace those of an
        // earlier chart, and entry k belongs to patch k.
        e->SetCount(0);
    }
    for (int k = 0; k < patches; ++k) {
        const Cell c = cellOf(k);
        RGBIntTripel first(Limited(c.first.v[0], kLargestChartValue), Limited(c.first.v[1], kLargestChartValue),
                           Limited(c.first.v[2], kLargestChartValue));
        RGBIntTripel second(Limited(c.second.v[0], c.secondLargest), Limited(c.second.v[1], c.secondLargest),
                            Limited(c.second.v[2], c.secondLargest));
        // Patches run down the columns: with 12 rows, patch 30 lands in row 6 of column 2.
        chart.FarbfeldMalen(k % chart.rows, k / chart.rows, &first, &second);
    }
    return 1;
}

int XYZRGBVergleich000::FarbvergleichsTafel(FarbTripelVektor* v)
{
    if (!Ready() || v == nullptr)
        return -1;
    return PaintChart(*this, nullptr, [&](int k) {
        const Colour c = Of((*v)[k]);
        // Both colours are the same, so the inner squares vanish into their bands.
        return Cell{c, c};
    });
}

int XYZRGBVergleich000::FarbvergleichsTafel(FarbTripelVektor* T, RGBErweiterungVektor* E, DMatrix* M, DMatrix* P)
{
    return FarbvergleichsTafel(T, E, M, P, nullptr, nullptr);
}

int XYZRGBVergleich000::FarbvergleichsTafel(FarbTripelVektor* T, RGBErweiterungVektor* E, DMatrix* M, DMatrix* P,
                                            CIE_XYZ* w, CIE_LabVektor* e)
{
    if (!Ready() || T == nullptr || E == nullptr || M == nullptr || P == nullptr)
        return -1;
    // Multiplied once for the whole chart, as only the terms change from patch to patch. The Lab
    // difference uses M alone, since it is taken before P is applied.
    const DMatrix PM = Product(*P, *M);
    // Without a white no difference can be computed, so e is then neither resized nor emptied.
    return PaintChart(*this, w != nullptr ? e : nullptr, [&](int k) {
        const Colour reference = Of((*T)[k]);
        const RGBErweiterung000& terms = *E->GetRGBErweiterung(k);
        if (w != nullptr && e != nullptr)
            AddDifference(e, reference, TimesTerms(*M, terms), *w);
        return Cell{Times(*P, reference), TimesTerms(PM, terms)};
    });
}

int XYZRGBVergleich000::FarbvergleichsTafel(FarbTripelVektor* T, FarbTripelVektor* S, RGBErweiterung001* rule,
                                            DMatrix* M, DMatrix* P, CIE_XYZ* w, CIE_LabVektor* e)
{
    if (!Ready() || T == nullptr || S == nullptr || M == nullptr || P == nullptr || w == nullptr)
        return -1;
    // Here P and M cannot be merged into one product as above: the model applies M inside, after
    // expanding the camera triple, so P is applied to its result.
    RuleModel model(M, rule);
    return PaintChart(*this, e, [&](int k) {
        const Colour reference = Of((*T)[k]);
        const Colour corrected = model(Of((*S)[k]));
        if (e != nullptr)
            AddDifference(e, reference, corrected, *w);
        return Cell{Times(*P, reference), Times(*P, corrected)};
    });
}

// The two adapted-reference charts, which differ only in their white.
static int AdaptedChart(XYZRGBVergleich000& chart, FarbTripelVektor* T, FarbTripelVektor* S, RGBErweiterung001* rule,
                        DMatrix* M, DMatrix* P, DMatrix* A, int i, CIE_LabVektor* e, bool referenceWhite)
{
    if (T == nullptr || S == nullptr || M == nullptr || P == nullptr || A == nullptr)
        return -1;
    RuleModel model(M, rule);
    const DMatrix PA = Product(*P, *A);
    // The white is patch i itself, either its adapted reference or its corrected camera value. The
    // differences therefore depend on i, while the painted colours do not.
    const CIE_XYZ white = White(referenceWhite ? Times(*A, Of((*T)[i])) : model(Of((*S)[i])));
    return PaintChart(chart, e, [&](int k) {
        const Colour reference = Of((*T)[k]);
        const Colour corrected = model(Of((*S)[k]));
        if (e != nullptr)
            AddDifference(e, Times(*A, reference), corrected, white);
        return Cell{Times(PA, reference), Times(*P, corrected)};
    });
}

int XYZRGBVergleich000::FarbvergleichsTafel(FarbTripelVektor* T, FarbTripelVektor* S, RGBErweiterung001* rule,
                                            DMatrix* M, DMatrix* P, DMatrix* A, int i, CIE_LabVektor* e)
{
    // Ready is private, so it is tested here before the shared static function takes over.
    return Ready() ? AdaptedChart(*this, T, S, rule, M, P, A, i, e, false) : -1;
}

int XYZRGBVergleich000::FarbvergleichsTafelXYZ(FarbTripelVektor* T, FarbTripelVektor* S, RGBErweiterung001* rule,
                                               DMatrix* M, DMatrix* P, DMatrix* A, int i, CIE_LabVektor* e)
{
    return Ready() ? AdaptedChart(*this, T, S, rule, M, P, A, i, e, true) : -1;
}

int XYZRGBVergleich000::FarbvergleichsTafelB(FarbTripelVektor* T, FarbTripelVektor* S, DMatrix* P, int i,
                                             CIE_LabVektor* e)
{
    if (!Ready() || T == nullptr || S == nullptr || P == nullptr)
        return -1;
    DMatrix inverse(3, 3);
    std::fill_n(inverse.data, 9, 0.0);
    MInvers(*P, inverse, 0.001, 1000);
    // P is undone on the camera value of patch i, which puts it in the same space as the reference
    // triples.
    const Colour u = Times(inverse, Of((*S)[i]));
    const Colour ti = Of((*T)[i]);
    DMatrix D(3, 3);
    std::fill_n(D.data, 9, 0.0);
    for (int c = 0; c < 3; ++c)
        D.data[4 * c] = u.v[c] / ti.v[c];
    const DMatrix PD = Product(*P, D);
    const CIE_XYZ white = White(u);
    return PaintChart(*this, e, [&](int k) {
        const Colour reference = Of((*T)[k]);
        const Colour measured = Of((*S)[k]);
        if (e != nullptr)
            AddDifference(e, Times(D, reference), Times(inverse, measured), white);
        // The camera values go in as they are: limited to what a sample holds only.
        return Cell{Times(PD, reference), measured, kLargestSample};
    });
}

// The two chromaticity-model charts, which differ only in the model's form.
static int ChromaticityChart(XYZRGBVergleich000& chart, FarbTripelVektor* T, FarbTripelVektor* S,
                             RGBrgbErweiterung000* rule, DMatrix* M, DMatrix* P, bool sumForm)
{
    if (T == nullptr || S == nullptr || rule == nullptr || M == nullptr || P == nullptr)
        return -1;
    return PaintChart(chart, nullptr, [&](int k) {
        const Colour s = Of((*S)[k]);
        Colour xyz;
        // Both forms write their XYZ into the same three values, so the painting below does not
        // depend on the choice.
        if (sumForm)
            rule->ComputeXYZ1(s.v[0], s.v[1], s.v[2], M, xyz.v[0], xyz.v[1], xyz.v[2]);
        else
            rule->ComputeXYZ(s.v[0], s.v[1], s.v[2], M, xyz.v[0], xyz.v[1], xyz.v[2]);
        return Cell{Times(*P, Of((*T)[k])), Times(*P, xyz)};
    });
}

int XYZRGBVergleich000::FarbvergleichsTafel(FarbTripelVektor* T, FarbTripelVektor* S, RGBrgbErweiterung000* rule,
                                            DMatrix* M, DMatrix* P)
{
    // false selects ComputeXYZ, true in FarbvergleichsTafel1 selects ComputeXYZ1; neither chart
    // yields differences.
    return Ready() ? ChromaticityChart(*this, T, S, rule, M, P, false) : -1;
}

int XYZRGBVergleich000::FarbvergleichsTafel1(FarbTripelVektor* T, FarbTripelVektor* S, RGBrgbErweiterung000* rule,
                                             DMatrix* M, DMatrix* P)
{
    return Ready() ? ChromaticityChart(*this, T, S, rule, M, P, true) : -1;
}

int XYZRGBVergleich000::FarbvergleichsTafel(FarbTripelVektor* T, FarbTripelVektor* S,
                                            ZaleqFarbtransformationsInterface1* t1,
                                            ZaleqFarbtransformationsInterface1* t2,
                                            ZaleqFarbtransformationsInterface1* t3,
                                            ZaleqFarbtransformationsInterface1* t4, int i, CIE_LabVektor* e)
{
    if (!Ready() || T == nullptr || S == nullptr || t1 == nullptr || t2 == nullptr || t3 == nullptr || t4 == nullptr)
        return -1;
    // t1 is needed even without e, as the white is computed up front.
    const CIE_XYZ white = White(Through(*t1, Of((*S)[i])));
    return PaintChart(*this, e, [&](int k) {
        const Colour adapted = Through(*t3, Of((*T)[k]));
        const Colour s = Of((*S)[k]);
        if (e != nullptr)
            AddDifference(e, adapted, Through(*t1, s), white);
        // The two sides take different routes: t4 continues from the reference already adapted by
        // t3, while t2 starts from the camera triple itself and not from the result of t1. t1 thus
        // affects the differences only, never the painted colours.
        return Cell{Through(*t4, adapted), Through(*t2, s)};
    });
}
