#pragma once
// The values of one parameter set of a facade, read into arrays sized from the lengths the
// facade reports and large enough for the positions a step mirrors (at least one value each),
// so that neither side reads or writes past them.
#include <vector>

class ZaleqInterpolationsInterface;

namespace gravimund {

class CCAP_ParameterSet {
public:
    CCAP_ParameterSet(ZaleqInterpolationsInterface& facade, int id, int minInts, int minDoubles);
    void Write();

    int IntCount() const { return static_cast<int>(ints.size()); }
    int DoubleCount() const { return static_cast<int>(doubles.size()); }

    std::vector<int> ints;
    std::vector<double> doubles;

private:
    ZaleqInterpolationsInterface& facade_;
    int id_;
};

}  // namespace gravimund
