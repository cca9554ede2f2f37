#pragma once

#include <string>

// What the scale-bar dialog is told by the bar: the unit after every refresh of the result,
// the length when a change of the bar ends.
class RulerOutIF {
public:
    virtual ~RulerOutIF() = default;
    virtual void OnUnitChanged() = 0;
    virtual void OnLengthChanged() = 0;
};

// The bar's length, ticks, frame, fixing and unit: the scale bar's own, and placeholders of the
// annotations.
class ScaleLengthIF {
public:
    virtual ~ScaleLengthIF() = default;
    // The bar length in the current unit.
    virtual float GetLength() = 0;
    // Lengths of 0 or less are ignored.
    virtual void SetLength(float length) = 0;
    virtual int GetTickCount() = 0;
    virtual void SetTickCount(int count) = 0;
    virtual int GetFrame() = 0;
    virtual void SetFrame(int frame) = 0;
    // A fixed bar keeps a round length when the calibration changes.
    virtual int GetFixing() = 0;
    virtual void SetFixing(int fixing) = 0;
    virtual std::string GetUnitName() = 0;
};

// The scale bar's own interface, reached through the bar's QueryInterface(kRulerInterface).
class RulerIF : public ScaleLengthIF {
public:
    static constexpr int kRulerInterface = 0;

    // None detaches the dialog.
    virtual void SetOutIF(RulerOutIF* out) = 0;
};
