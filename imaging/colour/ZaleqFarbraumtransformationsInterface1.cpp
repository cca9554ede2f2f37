/*
 * Converts three 16-bit planes in place between RGB and the order Cr, Y, Cb, and answers the
 * parameter operations as a facade with no sets. Both conversions first ask Pixels for a count,
 * then build ProductTables for the call, read a pixel through Limited, add table entries and store
 * through Output. Exporting one set still writes a record, with a name but no values, while
 * importing ends in setters that do nothing. No result is kept between calls; the only member is
 * the time table.
 */
#include "imaging/colour/ZaleqFarbraumtransformationsInterface1.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/base/ProzessPrm.h"
#include "imaging/colour/ColourParameterRecords.h"
#include "imaging/colour/PlaneTriple.h"

namespace {

constexpr int kKind = 8;
constexpr const char* kUnknownName = "ID_UNBEKANNT_PRM";

// One product table per coefficient: entry i is coefficient · (i − centre), for 0 … max + 9.
class ProductTables {
public:
    // The vector's size uses length_, which holds because length_ is declared before values_ and
    // so is initialised first. With max 255 and nine coefficients there are 9 · 265 = 2385
    // entries.
    ProductTables(int max, std::initializer_list<double> coefficients, double centre)
        : length_(static_cast<std::size_t>(max) + 10), values_(coefficients.size() * length_)
    {
        std::size_t k = 0;
        for (const double c : coefficients) {
            for (std::size_t i = 0; i < length_; ++i) {
                // For max 255, coefficient 1.4022 and centre 127.5, entry 0 is −178.7805 and entry
                // 255 is +178.7805.
                values_[k * length_ + i] = c * (static_cast<double>(i) - centre);
            }
            ++k;
        }
    }
    // The start of table k, with no range check; the pointer is valid only while this object
    // lives.
    const double* operator[](std::size_t k) const { return values_.data() + k * length_; }

private:
    std::size_t length_;
    std::vector<double> values_;
};

// Keeps a table index within 0 … max: with max 1023, a sample of 4000 reads entry 1023. Without it
// a larger sample could read past the table.
int Limited(std::uint16_t sample, int max)
{
    return sample > max ? max : sample;
}

// Truncated, then clamped to 0 … max.
std::uint16_t Output(double value, int max)
{
    // The clamp must come before the cast, because converting a double outside the range of int is
    // undefined. With max 255, 254.9 gives 254, −3.2 gives 0 and 300.0 gives 255.
    double v = value > 0.0 ? value : 0.0;
    v = v < max ? v : max;
    return static_cast<std::uint16_t>(static_cast<int>(v));
}

// The pixel count when the planes and max admit the conversion, else 0.
long Pixels(const CI2Matrix* p1, const CI2Matrix* p2, const CI2Matrix* p3, int max)
{
    // The largest max admitted is 65525, so every value from Output fits a 16-bit sample.
    if (p1 == nullptr || p2 == nullptr || p3 == nullptr || max < 0 || max + 10 > 65535) {
        return 0;
    }
    const long n = gravimund::colour::PlaneTripleSize(p1, p2, p3);
    return n > 0 ? n : 0;
}

}  // namespace

ZaleqFarbraumtransformationsInterface1::ZaleqFarbraumtransformationsInterface1()
    : timeTable_(std::make_unique<CTimeTable>())
{
}

// Copies the time table itself, so each facade owns its own; the dereference relies on each
// constructor having created one.
ZaleqFarbraumtransformationsInterface1::ZaleqFarbraumtransformationsInterface1(
    const ZaleqFarbraumtransformationsInterface1& other)
    : ZaleqFarbraumtransformationsInterface(other), timeTable_(std::make_unique<CTimeTable>(*other.timeTable_))
{
}

ZaleqFarbraumtransformationsInterface1::~ZaleqFarbraumtransformationsInterface1() = default;

int ZaleqFarbraumtransformationsInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 2;
    build = 0;
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::GetLastError()
{
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::SetParameter(int, const int*, const double*)
{
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::GetParameter(int, int*, double*)
{
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::GetParameterLen(int, int& ints, int& doubles)
{
    ints = 0;
    doubles = 0;
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::GetParameterName(int, char* name)
{
    if (name != nullptr) {
        // The caller's buffer must hold at least 17 chars: 16 for the name and one for the
        // terminator.
        std::strcpy(name, kUnknownName);
    }
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::SetParameterName(int, const char*)
{
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::ExportParameterSatz(int id, int key, ProzessPrmListe2* list)
{
    int ints = 0;
    int doubles = 0;
    GetParameterLen(id, ints, doubles);
    char name[ProzessPrm::kNameSize];
    GetParameterName(id, name);
    // Null arrays go with the zero lengths that GetParameterLen has just reported.
    gravimund::colour::StoreRecord(list, {kKind, id, key}, ints, nullptr, doubles, nullptr, name);
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::ExportAlleParameterSaetze(ProzessPrmListe2*, int)
{
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::ImportParameterSatz(int id, int key, ProzessPrmListe2* list)
{
    ProzessPrm record;
    if (gravimund::colour::FindRecord(list, {kKind, id, key}, record)) {
        SetParameterName(id, record.name);
        SetParameter(id, record.iPrm, record.dPrm);
    }
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::ImportAlleParameterSaetze(ProzessPrmListe2*, int)
{
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::EntferneParameterSatz(int id, int key, ProzessPrmListe2* list)
{
    gravimund::colour::RemoveRecord(list, {kKind, id, key});
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::GetParameterSatzSchluessel(int id, int max, int& n, int* keys,
                                                                       ProzessPrmListe2* list)
{
    gravimund::colour::CollectKeys(list, kKind, id, max, n, keys);
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::RGBzuYCbCr(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int)
{
    const long n = Pixels(p1, p2, p3, max);
    if (n == 0) {
        // A refused call and a finished one both return 0, so the caller cannot tell them apart by
        // the result.
        return 0;
    }
    const double h = max / 2.0;
    // Y from R, G, B; Cr and Cb likewise.
    const ProductTables t(max, {0.2989, 0.5866, 0.1145, 0.5, -0.4183, -0.0816, -0.1687, -0.3312, 0.5}, 0.0);
    for (long i = 0; i < n; ++i) {
        // All three samples are copied out before any plane is written, since the results replace
        // the inputs.
        const int r = Limited(p1->data[i], max);
        const int g = Limited(p2->data[i], max);
        const int b = Limited(p3->data[i], max);
        // For max 255, pure red (255, 0, 0) gives Y = 76.2195, stored as 76, Cr = 127.5 + 127.5 =
        // 255 and Cb = 127.5 − 43.0185 = 84.4815, stored as 84.
        p2->data[i] = Output(t[0][r] + t[1][g] + t[2][b], max);
        p1->data[i] = Output(h + t[3][r] + t[4][g] + t[5][b], max);
        p3->data[i] = Output(h + t[6][r] + t[7][g] + t[8][b], max);
    }
    return 0;
}

int ZaleqFarbraumtransformationsInterface1::YCbCrzuRGB(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, int)
{
    const long n = Pixels(p1, p2, p3, max);
    if (n == 0) {
        return 0;
    }
    // R from Cr; G from Cr and Cb; B from Cb; each product of (value − h).
    const ProductTables t(max, {1.4022, -0.7145, -0.3456, 1.771}, max / 2.0);
    for (long i = 0; i < n; ++i) {
        const int cr = Limited(p1->data[i], max);
        const int y = Limited(p2->data[i], max);
        const int cb = Limited(p3->data[i], max);
        // Y is used directly, without a table. The triple Cr 255, Y 76, Cb 84 gives R = 76 +
        // 178.7805, stored as 254, while G and B fall just below zero and are clamped to 0; so red
        // 255 does not survive a round trip exactly.
        p1->data[i] = Output(y + t[0][cr], max);
        p2->data[i] = Output(y + t[1][cr] + t[2][cb], max);
        p3->data[i] = Output(y + t[3][cb], max);
    }
    return 0;
}

CTimeTable* ZaleqFarbraumtransformationsInterface1::GetTimeTable()
{
    // The facade keeps ownership; the pointer ends with it and must not be deleted.
    return timeTable_.get();
}
