#pragma once

#include <string>
#include <string_view>

// The texts and values of the numeric edit fields without the edit control, so that their
// formats, parsing, range texts and validation are tested without a display. Numbers are
// written and read without regard to the process locale, as "%lf" and "%d" do in the C locale:
// a leading number is taken (after blanks, with an optional sign) and the rest is ignored.

// The leading decimal number of `text`; false when it starts with none.
bool ParseLeadingDouble(std::string_view text, double& out);
// The leading integer of `text`; false when it starts with none or it does not fit an int.
bool ParseLeadingInt(std::string_view text, int& out);
// `value` with `decimals` decimals, right-aligned in at least `width` places ("%W.Dlf").
std::string FormatFixed(double value, int width, int decimals);

// The value of a C42EditDbl: the double, and how the last read text matched it.
struct EditDblValue {
    enum State : int { kFormatted = 0, kNotANumber = 1, kOtherForm = 2 };

    // The value's text: more decimals for small values, none from 10 on.
    std::string Format() const;
    // Reads `text`: a number becomes the value (state 2 when the text is not its formatted
    // form), anything else keeps the value (state 1). Returns the value.
    double GetValue(const std::string& text);

    double value = 0;
    int state = kFormatted;
};

// The value and configuration of a C42EditInt.
struct EditIntValue {
    // The digits shown: the zero-padded format and the placeholder follow them.
    void SetDigits(int n);
    // The range and its two texts.
    void SetRange(int minimum, int maximum);
    // The text shown for `v`: the placeholder below 0, the range texts outside the range;
    // otherwise `v` becomes the value and is shown in the format.
    std::string SetValue(int v);
    // The number at the start of `text` (at most 15 characters read) becomes the value; the
    // value either way.
    int GetValue(const std::string& text);
    // The text after validating `text`: read, clamped into the range, shown.
    std::string Validate(const std::string& text);
    std::string Formatted(int v) const;

    int minimum = 0;
    int maximum = 99;
    int digits = 0;
    // 0 validate on focus loss, 1 validate 1500 ms after the last change.
    int mode = 0;
    int value = 0;
    std::string format = "%d";
    std::string placeholder = "???";
    std::string belowText = "(<0)";
    std::string aboveText = "(>99)";
};
