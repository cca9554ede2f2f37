#pragma once

#include <span>

// The property dialogs of the forms by the forms' dialog ids, and the "Live form parameter"
// radio buttons each offers (control id 500 + parameter index; 511 "None").
enum class FormDialogKind { kNone, kForm, kRuler, kMultiple, kText, kPointer };

struct ParamRadio {
    int param;
    const char* label;
};

namespace FormDialogs {

inline constexpr int kRadioBase = 500;
inline constexpr int kNoParam = 11;
inline constexpr int kRulerDialog = 211;
inline constexpr int kMultipleDialog = 303;
inline constexpr int kTextDialog = 353;
inline constexpr int kPointerDialog = 354;

// Any id without a dialog (the calibration line's 267 too) gives kNone.
FormDialogKind KindOf(int dialogId);
// The label beside the form's number.
const char* TitleOf(int dialogId);
// The radio buttons of a form's dialog, "None" last; none for the other kinds.
std::span<const ParamRadio> RadiosOf(int dialogId);

} // namespace FormDialogs
