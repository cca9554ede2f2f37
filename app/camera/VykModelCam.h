#pragma once

// The constants of a model that adds nothing else to its family.
template <class Family, int Rows, int Value, int TimeLimitMs>
class VykModelCam : public Family {
public:
    using Family::Family;

    int GetModelRows() override { return Rows; }
    int GetModelValue() override { return Value; }
    int GetModelTimeLimit() override { return TimeLimitMs; }
};
