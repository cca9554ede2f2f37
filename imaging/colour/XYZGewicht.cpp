/*
 * Keeps weight triples in slots whose number (capacity_) is tracked apart from the number filled
 * (count_); AddGewicht fills the next slot and calls Create for more.
 */
#include "imaging/colour/XYZGewicht.h"

#include <algorithm>

namespace {

constexpr int kGrowth = 250;

}  // namespace

XYZGewicht::XYZGewicht(double first_, double second_, double third_) : first(first_), second(second_), third(third_)
{
}

XYZGewicht::~XYZGewicht() = default;

bool XYZGewicht::operator==(const XYZGewicht&) const { return true; }
bool XYZGewicht::operator<(const XYZGewicht&) const { return true; }

XYZGewichtVektor::XYZGewichtVektor(int n)
{
    Create(std::max(n, 0));
}

XYZGewichtVektor::~XYZGewichtVektor() = default;

int XYZGewichtVektor::Create(int n)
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

int XYZGewichtVektor::AddGewicht(double w1, double w2, double w3)
{
    // From a vector built with one slot, the second append grows it to 251.
    if (count_ == capacity_)
        Create(capacity_ + kGrowth);
    slots_[static_cast<std::size_t>(count_)] = XYZGewicht(w1, w2, w3);
    return ++count_;
}

XYZGewicht* XYZGewichtVektor::GetElement(int i)
{
    if (slots_.empty()) {
        none_ = XYZGewicht();
        return &none_;
    }
    // The pointer lasts only until the slots are resized, since that may move them.
    return &slots_[i >= 0 && i < count_ ? static_cast<std::size_t>(i) : 0];
}
