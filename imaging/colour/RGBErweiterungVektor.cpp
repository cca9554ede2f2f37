#include "imaging/colour/RGBErweiterungVektor.h"

#include <algorithm>

namespace {

constexpr int kGrowth = 250;

}  // namespace

RGBErweiterungVektor::RGBErweiterungVektor(int n)
{
    Create(std::max(n, 0));
}

RGBErweiterungVektor::~RGBErweiterungVektor() = default;

int RGBErweiterungVektor::Create(int n)
{
    if (n < 0) {
        capacity_ = count_ = 0;
        return 0;
    }
    slots_.resize(static_cast<std::size_t>(n));
    capacity_ = n;
    count_ = std::min(count_, n);
    return n;
}

int RGBErweiterungVektor::AddRGBErweiterung(int n, const double* terms)
{
    if (count_ == capacity_)
        Create(capacity_ + kGrowth);
    slots_[static_cast<std::size_t>(count_)].SetTerms(n, terms);
    return ++count_;
}

int RGBErweiterungVektor::AddRGBErweiterung(const RGBErweiterung000* expansion)
{
    return AddRGBErweiterung(expansion->termCount, expansion->terms);
}

RGBErweiterung000* RGBErweiterungVektor::GetRGBErweiterung(int i)
{
    if (slots_.empty()) {
        none_ = RGBErweiterung000();
        return &none_;
    }
    return &slots_[i >= 0 && i < count_ ? static_cast<std::size_t>(i) : 0];
}

int RGBErweiterungVektor::GetRGBLen() const
{
    return slots_.empty() ? 0 : slots_.front().termCount;
}
