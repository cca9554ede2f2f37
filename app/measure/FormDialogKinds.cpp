/*
 * Describes the property dialogs in one constant table and answers each query by a linear search
 * of it. The three public functions share Find, so they agree on which ids exist, and an id the
 * table lacks yields kNone or an empty span. The table has static storage, so the pointers and
 * spans handed out stay valid for the whole run.
 */
#include "app/measure/FormDialogKinds.h"

#include <array>

namespace {

// FormDlg derives a button's control id from the parameter number, so a number may occur once per
// list. Labels belong to the list, not to the number: 5 is "Area" for a circle but "Pseudo area"
// in kPoly.
constexpr ParamRadio kNone{11, "None"};
constexpr std::array kLine{ParamRadio{0, "Length"}, kNone};
constexpr std::array kCircle{ParamRadio{6, "Radius"}, ParamRadio{4, "Perimeter"}, ParamRadio{5, "Area"}, kNone};
constexpr std::array kRect{ParamRadio{9, "Width"}, ParamRadio{10, "Height"}, ParamRadio{5, "Area"}, kNone};
constexpr std::array kPoly{ParamRadio{9, "Width"}, ParamRadio{10, "Height"}, ParamRadio{4, "Perimeter"},
                           ParamRadio{5, "Pseudo area"}, kNone};
constexpr std::array kAngle{ParamRadio{1, "Inner angle"}, ParamRadio{2, "Outer angle"}, kNone};
constexpr std::array kEllipse{ParamRadio{8, "Semi-major axis"}, ParamRadio{7, "Semi-minor axis"},
                              ParamRadio{3, "Off-x-axis angle"}, ParamRadio{5, "Area"}, kNone};

struct DialogEntry {
    int id;
    FormDialogKind kind;
    const char* title;
    std::span<const ParamRadio> radios;
};

// The spans point at the arrays above, which therefore have to stay at namespace scope. Ids must
// be unique because the first match wins; 940 and 950 share kPoly.
constexpr std::array kDialogs{
    DialogEntry{210, FormDialogKind::kForm, "Line object   ID =", kLine},
    DialogEntry{468, FormDialogKind::kForm, "Circle object   ID =", kCircle},
    DialogEntry{469, FormDialogKind::kForm, "Rectangle object   ID =", kRect},
    DialogEntry{940, FormDialogKind::kForm, "Polygon object   ID =", kPoly},
    DialogEntry{941, FormDialogKind::kForm, "Angle object   ID =", kAngle},
    DialogEntry{942, FormDialogKind::kForm, "Ellipse object   ID =", kEllipse},
    DialogEntry{950, FormDialogKind::kForm, "Free form object   ID =", kPoly},
    DialogEntry{FormDialogs::kRulerDialog, FormDialogKind::kRuler, "Scale", {}},
    DialogEntry{FormDialogs::kMultipleDialog, FormDialogKind::kMultiple, "Multiple object selection", {}},
    DialogEntry{FormDialogs::kTextDialog, FormDialogKind::kText, "Text annotation  ID =", {}},
    DialogEntry{FormDialogs::kPointerDialog, FormDialogKind::kPointer, "Pointer annotation   ID =", {}},
};

const DialogEntry* Find(int dialogId)
{
    for (const DialogEntry& entry : kDialogs)
        if (entry.id == dialogId)
            return &entry;
    return nullptr;
}

} // namespace

FormDialogKind FormDialogs::KindOf(int dialogId)
{
    const DialogEntry* entry = Find(dialogId);
    return entry ? entry->kind : FormDialogKind::kNone;
}

const char* FormDialogs::TitleOf(int dialogId)
{
    const DialogEntry* entry = Find(dialogId);
    return entry ? entry->title : "";
}

std::span<const ParamRadio> FormDialogs::RadiosOf(int dialogId)
{
    const DialogEntry* entry = Find(dialogId);
    return entry ? entry->radios : std::span<const ParamRadio>{};
}
