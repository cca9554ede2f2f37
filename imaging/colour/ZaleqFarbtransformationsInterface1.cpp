// The colour-transform facade: its sets, models and matrices.
#include "imaging/colour/ZaleqFarbtransformationsInterface1.h"

#include "imaging/base/MatrixMaths.h"
#include "imaging/colour/ColourTransformSets.h"

using gravimund::colour::kColourTransformSets;

namespace {

// These ids select entries of sets_ through ById. Set 1000, written as a literal below, holds the
// monitor matrix in active[0].
constexpr int kPcs = 2000;
constexpr int kRG = 3000;
constexpr int kBG = 4000;
constexpr int kRB = 5000;
constexpr int kXYZ = 6000;
constexpr int kXYZI = 7000;

// Returns a new object that the caller owns. Three neighbouring models and one from the sixties or
// seventies share a class: 6, 7, 8 and 62 all give RGBErweiterung004. Every unlisted number, such
// as 0, 40 or 60, gives RGBErweiterung002, so no model is left without an expansion.
RGBErweiterung001* NewExpansion(int model)
{
    switch (model) {
    case 3: case 4: case 5: case 61: return new RGBErweiterung003();
    case 6: case 7: case 8: case 62: return new RGBErweiterung004();
    case 9: case 10: case 11: case 63: return new RGBErweiterung005();
    case 12: case 13: case 14: case 64: return new RGBErweiterung006();
    case 15: case 16: case 17: case 65: return new RGBErweiterung007();
    case 18: case 19: case 20: case 66: return new RGBErweiterung008();
    case 21: case 22: case 23: case 67: return new RGBErweiterung009();
    case 24: case 25: case 26: case 68: return new RGBErweiterung010();
    case 27: case 28: case 29: case 69: return new RGBErweiterung011();
    case 30: case 31: case 32: case 70: return new RGBErweiterung012();
    case 33: case 34: case 35: case 71: return new RGBErweiterung013();
    case 54: case 55: case 56: case 77: return new RGBErweiterung014();
    case 57: case 58: case 59: case 78: return new RGBErweiterung015();
    default: return new RGBErweiterung002();
    }
}

// Null means "keep what is stored", which lets a setter change the model or one matrix of a pair
// alone.
void CopyInto(const DMatrix* from, DMatrix& to)
{
    if (from != nullptr) {
        to = *from;
    }
}

// Null means "not wanted", so a caller can ask for just one matrix of a pair.
void CopyOut(const DMatrix& from, DMatrix* to)
{
    if (to != nullptr) {
        *to = from;
    }
}

// Mon · C, or C where the product is not defined.
DMatrix WithMonitor(const DMatrix& monitor, const DMatrix& c)
{
    // The monitor stands on the left, so the product has its rows and C's columns: 3 × 3 times 3 ×
    // 9 gives 3 × 9.
    DMatrix product(monitor.rows, c.cols);
    if (MatrixMultiplikation(monitor, c, product) < 0) {
        return c;
    }
    return product;
}

}  // namespace

// Starts every matrix as the 3 × 3 identity, so until a monitor is set, multiplying by it leaves a
// three-row matrix unchanged. No expansion is created here; SetModel does that. The loop needs
// kColourTransformSets to have at least kSets entries.
ZaleqFarbtransformationsInterface1::ZaleqFarbtransformationsInterface1() : timeTable_(std::make_unique<CTimeTable>())
{
    for (int i = 0; i < kSets; ++i) {
        sets_[i].id = kColourTransformSets[i].id;
        sets_[i].name = kColourTransformSets[i].name;
        for (DMatrix* m : {&sets_[i].active[0], &sets_[i].active[1], &sets_[i].handedIn[0], &sets_[i].handedIn[1]}) {
            EinheitsMatrix(*m, 3);
        }
    }
}

// Copies the sets field by field because each one owns its expansion and that ownership cannot be
// shared.
ZaleqFarbtransformationsInterface1::ZaleqFarbtransformationsInterface1(const ZaleqFarbtransformationsInterface1& other)
    : ZaleqFarbtransformationsInterface(other), timeTable_(std::make_unique<CTimeTable>(*other.timeTable_))
{
    for (int i = 0; i < kSets; ++i) {
        Set& set = sets_[i];
        const Set& from = other.sets_[i];
        set.id = from.id;
        set.name = from.name;
        set.model = from.model;
        for (int k = 0; k < 2; ++k) {
            set.active[k] = from.active[k];
            set.handedIn[k] = from.handedIn[k];
        }
        set.continuity = from.continuity;
        if (from.expansion) {
            // Builds a separate expansion from the model number, so the two facades do not delete
            // the same object. A set without an expansion stays without one.
            set.expansion.reset(NewExpansion(from.model));
        }
    }
}

ZaleqFarbtransformationsInterface1::~ZaleqFarbtransformationsInterface1() = default;

int ZaleqFarbtransformationsInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 2;
    build = 0;
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetLastError()
{
    return 0;
}

CTimeTable* ZaleqFarbtransformationsInterface1::GetTimeTable()
{
    return timeTable_.get();
}

// Searches by id and returns null for an unknown one, so the result has to be checked before use.
ZaleqFarbtransformationsInterface1::Set* ZaleqFarbtransformationsInterface1::Find(int id)
{
    for (Set& set : sets_) {
        if (set.id == id) {
            return &set;
        }
    }
    return nullptr;
}

// Replaces the caller's expansion: the old object is deleted, so *expansion must be null or come
// from new, and the caller owns the replacement.
int ZaleqFarbtransformationsInterface1::ErzeugeErweiterung(int model, RGBErweiterung001** expansion)
{
    if (expansion != nullptr) {
        delete *expansion;
        *expansion = NewExpansion(model);
    }
    return ById(kPcs).model;
}

// Every model change passes through here, which keeps the number and the expansion in step; the
// copy constructor relies on that when it rebuilds the expansion from the number.
int ZaleqFarbtransformationsInterface1::SetModel(Set& set, int model)
{
    set.model = model;
    // Ownership must leave the smart pointer first, because ErzeugeErweiterung deletes the old
    // object; otherwise reset would delete it a second time.
    RGBErweiterung001* expansion = set.expansion.release();
    ErzeugeErweiterung(model, &expansion);
    set.expansion.reset(expansion);
    return 0;
}

// Changes the model and its expansion only; the coefficients stay as they were.
int ZaleqFarbtransformationsInterface1::SetPCSModell(int model)
{
    return SetModel(ById(kPcs), model);
}

int ZaleqFarbtransformationsInterface1::SetPCSRGModell(int model)
{
    return SetModel(ById(kRG), model);
}

int ZaleqFarbtransformationsInterface1::SetPCSBGModell(int model)
{
    return SetModel(ById(kBG), model);
}

int ZaleqFarbtransformationsInterface1::SetPCSRBModell(int model)
{
    return SetModel(ById(kRB), model);
}

int ZaleqFarbtransformationsInterface1::SetPCSKoeffizienten(DMatrix* c)
{
    CopyInto(c, ById(kPcs).active[0]);
    return 0;
}

int ZaleqFarbtransformationsInterface1::SetPCSRGKoeffizienten(DMatrix* c1, DMatrix* c2)
{
    CopyInto(c1, ById(kRG).active[0]);
    CopyInto(c2, ById(kRG).active[1]);
    return 0;
}

int ZaleqFarbtransformationsInterface1::SetPCSBGKoeffizienten(DMatrix* c1, DMatrix* c2)
{
    CopyInto(c1, ById(kBG).active[0]);
    CopyInto(c2, ById(kBG).active[1]);
    return 0;
}

int ZaleqFarbtransformationsInterface1::SetPCSRBKoeffizienten(DMatrix* c1, DMatrix* c2)
{
    CopyInto(c1, ById(kRB).active[0]);
    CopyInto(c2, ById(kRB).active[1]);
    return 0;
}

int ZaleqFarbtransformationsInterface1::SetPCSMatrix(int model, DMatrix* c)
{
    SetPCSModell(model);
    return SetPCSKoeffizienten(c);
}

// Stores the flag whatever its value, but only 1 starts the levelling. That works on the set's own
// copies, so the caller's matrices are untouched. With null matrices and flag 1 the stored pair is
// levelled again, which changes nothing beyond rounding if it was level already.
int ZaleqFarbtransformationsInterface1::SetPair(Set& set, int model, DMatrix* c1, DMatrix* c2, int flag, int column)
{
    SetModel(set, model);
    CopyInto(c1, set.active[0]);
    CopyInto(c2, set.active[1]);
    set.continuity = flag;
    if (flag == 1) {
        AngleichenMatrizen(column, &set.active[0], &set.active[1]);
    }
    return 0;
}

int ZaleqFarbtransformationsInterface1::SetPCSRGMatrizen(int model, DMatrix* c1, DMatrix* c2, int flag)
{
    // The last argument is the column to level: 2 here, 0 for BG and 1 for RB. The MitMonitor
    // variants must pass the same columns.
    return SetPair(ById(kRG), model, c1, c2, flag, 2);
}

int ZaleqFarbtransformationsInterface1::SetPCSBGMatrizen(int model, DMatrix* c1, DMatrix* c2, int flag)
{
    return SetPair(ById(kBG), model, c1, c2, flag, 0);
}

int ZaleqFarbtransformationsInterface1::SetPCSRBMatrizen(int model, DMatrix* c1, DMatrix* c2, int flag)
{
    return SetPair(ById(kRB), model, c1, c2, flag, 1);
}

int ZaleqFarbtransformationsInterface1::GetPair(const Set& set, DMatrix* c1, DMatrix* c2)
{
    CopyOut(set.active[0], c1);
    CopyOut(set.active[1], c2);
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetPCSMatrix(DMatrix* c)
{
    CopyOut(ById(kPcs).active[0], c);
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetPCSRGMatrizen(DMatrix* c1, DMatrix* c2)
{
    return GetPair(ById(kRG), c1, c2);
}

int ZaleqFarbtransformationsInterface1::GetPCSBGMatrizen(DMatrix* c1, DMatrix* c2)
{
    return GetPair(ById(kBG), c1, c2);
}

int ZaleqFarbtransformationsInterface1::GetPCSRBMatrizen(DMatrix* c1, DMatrix* c2)
{
    return GetPair(ById(kRB), c1, c2);
}

int ZaleqFarbtransformationsInterface1::SetMonitorMatrix(int, DMatrix* monitor)
{
    CopyInto(monitor, ById(1000).active[0]);
    return 0;
}

int ZaleqFarbtransformationsInterface1::SetPCSMatrixMitMonitor(int model, DMatrix* c)
{
    // The matrix is dereferenced below, so null has to end the call here, before the model or any
    // matrix changes.
    if (c == nullptr) {
        return 0;
    }
    // Keeps the matrix as received, because active[0] will hold only the product and
    // GetPCSMatrixOhneMonitor must still return the original.
    ById(kPcs).handedIn[0] = *c;
    DMatrix active = WithMonitor(ById(1000).active[0], *c);
    // Passing the address of a local is fine, since CopyInto assigns the matrix's value to the set
    // before this method returns.
    return SetPCSMatrix(model, &active);
}

// Shared by the three pair setters: records both originals, then hands the monitor products to
// SetPair. Levelling therefore acts on the products, and handedIn keeps the unlevelled matrices.
int ZaleqFarbtransformationsInterface1::SetPairWithMonitor(Set& set, int model, DMatrix* c1, DMatrix* c2, int flag,
                                                          int column)
{
    if (c1 == nullptr || c2 == nullptr) {
        return 0;
    }
    set.handedIn[0] = *c1;
    set.handedIn[1] = *c2;
    const DMatrix& monitor = ById(1000).active[0];
    DMatrix first = WithMonitor(monitor, *c1);
    DMatrix second = WithMonitor(monitor, *c2);
    return SetPair(set, model, &first, &second, flag, column);
}

int ZaleqFarbtransformationsInterface1::SetPCSRGMatrizenMitMonitor(int model, DMatrix* c1, DMatrix* c2, int flag)
{
    return SetPairWithMonitor(ById(kRG), model, c1, c2, flag, 2);
}

int ZaleqFarbtransformationsInterface1::SetPCSBGMatrizenMitMonitor(int model, DMatrix* c1, DMatrix* c2, int flag)
{
    return SetPairWithMonitor(ById(kBG), model, c1, c2, flag, 0);
}

int ZaleqFarbtransformationsInterface1::SetPCSRBMatrizenMitMonitor(int model, DMatrix* c1, DMatrix* c2, int flag)
{
    return SetPairWithMonitor(ById(kRB), model, c1, c2, flag, 1);
}

int ZaleqFarbtransformationsInterface1::GetMonitorMatrix(int& model, DMatrix* monitor)
{
    model = ById(kPcs).model;
    CopyOut(ById(1000).active[0], monitor);
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetPCSMatrixOhneMonitor(int& model, DMatrix* c)
{
    model = ById(kPcs).model;
    // Holds the identity until SetPCSMatrixMitMonitor has been called with a matrix.
    CopyOut(ById(kPcs).handedIn[0], c);
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetPCSRGMatrizenOhneMonitor(int& model, DMatrix* c1, DMatrix* c2)
{
    model = ById(kPcs).model;
    CopyOut(ById(kRG).handedIn[0], c1);
    CopyOut(ById(kRG).handedIn[1], c2);
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetPCSBGMatrizenOhneMonitor(int& model, DMatrix* c1, DMatrix* c2)
{
    model = ById(kPcs).model;
    CopyOut(ById(kBG).handedIn[0], c1);
    CopyOut(ById(kBG).handedIn[1], c2);
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetPCSRBMatrizenOhneMonitor(int& model, DMatrix* c1, DMatrix* c2)
{
    model = ById(kPcs).model;
    CopyOut(ById(kRB).handedIn[0], c1);
    CopyOut(ById(kRB).handedIn[1], c2);
    return 0;
}

int ZaleqFarbtransformationsInterface1::SetXYZMatrix(int model, DMatrix* c)
{
    // Set 6000 has a model and expansion of its own, so this leaves the model of set 2000 alone.
    SetModel(ById(kXYZ), model);
    CopyInto(c, ById(kXYZ).active[0]);
    return 0;
}

int ZaleqFarbtransformationsInterface1::SetXYZIMatrix(int model, DMatrix* c)
{
    SetModel(ById(kXYZI), model);
    CopyInto(c, ById(kXYZI).active[0]);
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetXYZMatrix(int& model, DMatrix* c)
{
    model = ById(kXYZ).model;
    CopyOut(ById(kXYZ).active[0], c);
    return 0;
}

int ZaleqFarbtransformationsInterface1::GetXYZIMatrix(int& model, DMatrix* c)
{
    model = ById(kXYZI).model;
    CopyOut(ById(kXYZI).active[0], c);
    return 0;
}

// Makes one column equal in both matrices while keeping each row's sum within a group of three. If
// the two rows had equal sums, both matrices then give the same result wherever the other two
// inputs are equal, so switching between them there causes no jump.
int ZaleqFarbtransformationsInterface1::AngleichenMatrizen(int column, DMatrix* c1, DMatrix* c2)
{
    // Both matrices are walked with the same indices, so their shapes must match; column is a
    // position within a group of three.
    if (c1 == nullptr || c2 == nullptr || c1->rows != c2->rows || c1->cols != c2->cols || column < 0 || column > 2) {
        return 0;
    }
    for (int row = 0; row < c1->rows; ++row) {
        // Only whole groups are levelled: with 10 columns the groups start at 0, 3 and 6, and the
        // last column stays as it is.
        for (int group = 0; group + 3 <= c1->cols; group += 3) {
            // The data is addressed row by row, so a row starts at row · cols.
            double* a = c1->data + row * c1->cols + group;
            double* b = c2->data + row * c2->cols + group;
            const double mean = (a[column] + b[column]) / 2;
            // Half of what the column loses goes to each of the other two. For column 2 with a =
            // (1.0, 0.2, −0.2) and b = (0.6, 0.4, 0.0), the mean is −0.1 and the shares are −0.05
            // and 0.05, giving (0.95, 0.15, −0.1) and (0.65, 0.45, −0.1); both sums stay 1.0.
            const double shareA = (a[column] - mean) / 2;
            const double shareB = (b[column] - mean) / 2;
            for (int k = 0; k < 3; ++k) {
                if (k != column) {
                    a[k] += shareA;
                    b[k] += shareB;
                }
            }
            // The mean is written last, because the shares had to be taken from the old column
            // values.
            a[column] = mean;
            b[column] = mean;
        }
    }
    return 0;
}
