/*
 * Keeps triples as individually allocated objects behind owning pointers, with a maker function
 * that gives each slot its concrete type. Capacity is the number of slots, count_ the number in
 * use; Resize changes the first, while appending, Create, assignment and SetCount adjust the
 * second. Typed vectors convert on the way in where needed and cast on the way out.
 */
#include "imaging/colour/FarbTripelVektor.h"

#include <algorithm>

#include "imaging/colour/Chromaticity.h"

namespace {

constexpr int kGrowth = 250;

template <typename Triple>
std::unique_ptr<FarbTripel> MakeSlot()
{
    return std::make_unique<Triple>();
}

}  // namespace

FarbTripelVektor::FarbTripelVektor(int n) : FarbTripelVektor(n, MakeSlot<FarbTripel>) {}

FarbTripelVektor::FarbTripelVektor(int n, SlotMaker make) : make_(make), none_(make())
{
    Resize(std::max(n, 0));
}

FarbTripelVektor::FarbTripelVektor(const FarbTripelVektor& other) : make_(other.make_), none_(other.make_())
{
    *this = other;
}

FarbTripelVektor& FarbTripelVektor::operator=(const FarbTripelVektor& other)
{
    if (this == &other)
        return *this;
    Resize(other.GetCapacity());
    for (std::size_t i = 0; i < slots_.size(); ++i)
        *slots_[i] = *other.slots_[i];
    count_ = other.count_;
    return *this;
}

FarbTripelVektor::~FarbTripelVektor() = default;

// Leaves count_ to the caller. Kept triples stay at their addresses when the vector grows;
// shrinking destroys the dropped ones and leaves pointers to them dangling.
void FarbTripelVektor::Resize(int n)
{
    const std::size_t old = slots_.size();
    slots_.resize(static_cast<std::size_t>(n));
    for (std::size_t i = old; i < slots_.size(); ++i)
        slots_[i] = make_();
}

int FarbTripelVektor::Create(int n)
{
    n = std::max(n, 0);
    Resize(n);
    count_ = std::min(count_, n);
    return n;
}

int FarbTripelVektor::AddFarbTripel(double first, double second, double third)
{
    // A vector made with one slot grows from 1 to 251 on its second append.
    if (count_ == GetCapacity())
        Resize(count_ + kGrowth);
    *slots_[static_cast<std::size_t>(count_)] = FarbTripel(first, second, third);
    return ++count_;
}

FarbTripel& FarbTripelVektor::Slot(int i)
{
    // none_ is zeroed on each call, so a value written through an earlier reference does not come
    // back.
    if (slots_.empty()) {
        *none_ = FarbTripel();
        return *none_;
    }
    // With count 3, index 3 lands in slot 0 even if more slots exist, and writing there overwrites
    // the first triple.
    return *slots_[i >= 0 && i < count_ ? static_cast<std::size_t>(i) : 0];
}

FarbTripel* FarbTripelVektor::GetElement(int i) { return &Slot(i); }
FarbTripel& FarbTripelVektor::operator[](int i) { return Slot(i); }

void FarbTripelVektor::SetCount(int n)
{
    // A refill by index needs Create(n), then SetCount(n), then the writes. Slots brought in by a
    // higher count still hold their earlier values.
    count_ = std::clamp(n, 0, GetCapacity());
}

CIE_XYZVektor::CIE_XYZVektor(int n) : FarbTripelVektor(n, MakeSlot<CIE_XYZ>) {}
CIE_XYZVektor::~CIE_XYZVektor() = default;
int CIE_XYZVektor::AddXYZ(double X, double Y, double Z) { return AddFarbTripel(X, Y, Z); }

int CIE_XYZVektor::AddxYy(double x, double Y, double y)
{
    const FarbTripel XYZ = gravimund::colour::XYZFromxYy(x, Y, y);
    return AddFarbTripel(XYZ.first, XYZ.second, XYZ.third);
}

// The cast holds because the constructor passed the maker for CIE_XYZ; both places must name the
// same type.
CIE_XYZ* CIE_XYZVektor::GetElement(int i) { return static_cast<CIE_XYZ*>(&Slot(i)); }

CIE_xYyVektor::CIE_xYyVektor(int n) : FarbTripelVektor(n, MakeSlot<CIE_xYy>) {}
CIE_xYyVektor::~CIE_xYyVektor() = default;

// Values already in (x, Y, y) go through the inherited AddFarbTripel, which stores them
// unconverted.
int CIE_xYyVektor::AddXYZ(double X, double Y, double Z)
{
    const FarbTripel xYy = gravimund::colour::xYyFromXYZ(X, Y, Z);
    return AddFarbTripel(xYy.first, xYy.second, xYy.third);
}

CIE_xYy* CIE_xYyVektor::GetElement(int i) { return static_cast<CIE_xYy*>(&Slot(i)); }

CIE_xIyVektor::CIE_xIyVektor(int n) : FarbTripelVektor(n, MakeSlot<CIE_xIy>) {}
CIE_xIyVektor::~CIE_xIyVektor() = default;

int CIE_xIyVektor::AddXYZ(double X, double Y, double Z)
{
    const FarbTripel xIy = gravimund::colour::xIyFromXYZ(X, Y, Z);
    return AddFarbTripel(xIy.first, xIy.second, xIy.third);
}

CIE_xIy* CIE_xIyVektor::GetElement(int i) { return static_cast<CIE_xIy*>(&Slot(i)); }

CIE_LabVektor::CIE_LabVektor(int n) : FarbTripelVektor(n, MakeSlot<CIE_Lab>) {}
CIE_LabVektor::~CIE_LabVektor() = default;
int CIE_LabVektor::AddLab(double L, double a, double b) { return AddFarbTripel(L, a, b); }
CIE_Lab* CIE_LabVektor::GetElement(int i) { return static_cast<CIE_Lab*>(&Slot(i)); }

Sensor_RGBVektor::Sensor_RGBVektor(int n) : FarbTripelVektor(n, MakeSlot<Sensor_RGB>) {}
Sensor_RGBVektor::~Sensor_RGBVektor() = default;
int Sensor_RGBVektor::AddRGB(double R, double G, double B) { return AddFarbTripel(R, G, B); }
Sensor_RGB* Sensor_RGBVektor::GetElement(int i) { return static_cast<Sensor_RGB*>(&Slot(i)); }
