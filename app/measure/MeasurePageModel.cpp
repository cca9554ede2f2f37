// The Measure page's lists, masks, calibrations and units.
#include "app/measure/MeasurePageModel.h"

#include "app/image/VykImg.h"
#include "app/measure/CLocaleFormat.h"
#include "app/measure/Form.h"
#include "app/measure/FormManager.h"
#include "app/measure/MeasureHostIF.h"
#include "app/measure/OverlayWindow.h"
#include "app/measure/RulerIF.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"

#include <cmath>
#include <new>

namespace {

constexpr int kInPixelsString = 302;
constexpr int kDegreeString = 300;
constexpr int kRadianString = 301;
constexpr int kDeleteCalibrationString = 599;
constexpr int kDuplicateNameString = 681;
constexpr int kOverwriteString = 682;

// The controls of the two info groups, shown while the info mask is 0.
constexpr int kInfoControls[] = {282, 284, 2838, 285, 289, 290, 286, 287, 291, 292, 283, 288};

// The entry's data as a T pointer; null for an index out of range, -1 for no selection included,
// and for an entry without data such as "in pixels". The type is not checked: T must be what the
// combo was filled with.
template <typename T> T* DataOf(const ComboList& combo, int index)
{
    return index >= 0 && index < combo.Count() ? reinterpret_cast<T*>(combo.At(index).data) : nullptr;
}

} // namespace


// The default factory opens no dialog. The manager is made only in OnInitDialog, so methods that
// can run earlier test manager_ first.
MeasurePageModel::MeasurePageModel(MeasureHostIF* host, MeasureWndIF* list)
    : host_(host), list_(list), dialogFactory_([](FormPropertiesIF*) { return std::unique_ptr<FormDialogIF>(); }),
      cache_(this)
{
}

MeasurePageModel::~MeasurePageModel()
{
    // The dialog goes before the manager whose forms it may be showing, and the manager before
    // cache_ and the lists it was given pointers into.
    dialog_.reset();
    manager_.reset();
}

// Looks up without inserting; an id that was never set has no bits.
unsigned MeasurePageModel::Mask(int id) const
{
    const auto found = masks_.find(id);
    return found == masks_.end() ? 0 : found->second;
}

// Each bit is one independent reason to block the control. With bits 1 and 2 set, clearing 1
// leaves 2 and the control stays blocked. The control itself changes only with the next
// EnableByMask.
void MeasurePageModel::SetMask(int id, unsigned bits, bool on)
{
    unsigned& mask = masks_[id];
    mask = on ? mask | bits : mask & ~bits;
}

void MeasurePageModel::EnableByMask(int id)
{
    controls_[id].enabled = Mask(id) == 0;
}

void MeasurePageModel::Show(int id, bool shown)
{
    controls_[id].shown = shown;
}

void MeasurePageModel::Enable(int id, bool enabled)
{
    controls_[id].enabled = enabled;
}

// Fills the combos, creates the manager and loads the stored settings. manager_ doubles as the
// mark that this was done, so a second call changes nothing.
void MeasurePageModel::OnInitDialog()
{
    if (manager_)
        return;
    // The built-in units must be the first entries of unitList_, since IsBuiltIn recognises them
    // by that position. The number is the length of one unit in millimetres.
    AddBuiltInUnit(host_->SharedString(272), 0.001f);
    AddBuiltInUnit(host_->SharedString(273), 1.0f);
    AddBuiltInUnit(LoadAppString(271), 10.0f);
    AddBuiltInUnit(LoadAppString(298), 25.4f);
    AddBuiltInUnit(host_->SharedString(299), 0.0254f);
    // Counted before user units are loaded, and from the combo because AddUnit drops invalid
    // entries.
    builtInUnits_ = unitCombo_.Count();
    calibrationCombo_.Add(LoadAppString(kInPixelsString));
    angleCombo_.Add(LoadAppString(kDegreeString), 0);
    angleCombo_.Add(LoadAppString(kRadianString), 1);
    // Needed before LoadDefaultConfig, which uses the manager's forms and flags without testing
    // for null.
    manager_ = std::make_unique<FormManager>(&cache_, this, list_);
    manager_->SetHeaderFormat(host_->OverlayHeaderFormat());
    LoadDefaultConfig(false);
    if (RulerIF* ruler = calibrationCombo_.Selected() == 0 ? Ruler() : nullptr)
        ruler->SetFixing(1);
    UpdateMergeButtons();
    SetMask(kPresetButton, kPresetStored, true);
    SetMask(kMergeButton, kMergeInactive, true);
    Enable(kPresetButton, false);
    Enable(kMergeButton, false);
}

void MeasurePageModel::AddBuiltInUnit(const std::string& name, float lengthInMm)
{
    Unit unit;
    unit.Set(name, lengthInMm);
    AddUnit(unit);
}

namespace {

// Appends a copy of a valid entry to its list and its name to the combo with the copy as item
// data; the combo index, or -1.
template <typename T> int AddEntry(std::list<T>& list, ComboList& combo, const T& entry)
{
    // Refused here, so that the lists hold only entries that were valid when added.
    if (!entry.IsValid())
        return -1;
    try {
        // The combo keeps the address of the list node. std::list never moves its nodes when
        // others are added or removed, so the address holds until this very entry is erased; a
        // vector would break it.
        T& added = list.emplace_back(entry);
        return combo.Add(added.name, reinterpret_cast<std::intptr_t>(&added));
    } catch (const std::bad_alloc& error) {
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
        return -1;
    }
}

} // namespace

int MeasurePageModel::AddCalibration(const Calibration& calibration)
{
    const int index = AddEntry(calibrationList_, calibrationCombo_, calibration);
    if (index >= 0)
        MarkPresetChanged();
    return index;
}

int MeasurePageModel::AddUnit(const Unit& unit)
{
    const int index = AddEntry(unitList_, unitCombo_, unit);
    if (index >= 0)
        MarkPresetChanged();
    return index;
}

// Makes a calibration for the width of the shown image and adds it without selecting it. Fails
// without an image, a unit or a reference width, or with a pixel length that is not accepted.
bool MeasurePageModel::CreateCalibration(const Unit* unit, const std::string& name, float length, float pixelLength)
{
    const VykImg* image = host_->WindowImage();
    if (!image || !unit || GetReferenceWidth() == 0)
        return false;
    Calibration calibration;
    if (!calibration.SetPixelLength(pixelLength) || !calibration.IsValid())
        return false;
    calibration.Set(image->GetWidth(), name, length, unit->lengthInMm, unitCombo_.Selected());
    // AddEntry checks validity once more, now with the name and length filled in.
    return AddCalibration(calibration) >= 0;
}

// Takes over the calibration dialog's result: asks before replacing one of the same name, adds the
// new one and writes the preset file at once. The result is false if the user declines or the
// creation fails.
bool MeasurePageModel::AcceptCalibration(int unitIndex, const std::string& name, float length, float pixelLength)
{
    // The destructor switches the exposure mode back on at every return below, the failing ones
    // included.
    struct AutoExposureBack {
        MeasureHostIF* host;
        ~AutoExposureBack() { host->SetAutoExposureRoiMode(true); }
    } back{host_};
    if (unitIndex < 0 || unitIndex >= unitCombo_.Count())
        return false;
    for (int i = 0; i < calibrationCombo_.Count(); ++i) {
        if (calibrationCombo_.At(i).text != name)
            continue;
        const std::string question = LoadAppString(kDuplicateNameString) + "\n" + LoadAppString(kOverwriteString);
        // The "in pixels" entry has no data, so a calibration of that name is refused even after a
        // yes.
        if (ShowPrompt({question, PromptButtons::YesNo, PromptIcon::None}) != kPromptYes || !DataOf<Calibration>(calibrationCombo_, i))
            return false;
        DeleteCalibration(i);
        // The deletion has shifted the indices, so the loop must not go on.
        break;
    }
    if (!CreateCalibration(DataOf<Unit>(unitCombo_, unitIndex), name, length, pixelLength))
        return false;
    OnSavePresetConfig();
    return true;
}

// The copied entries point to the same units in unitList_, not to copies, so `combo` must be
// refilled after user units were removed.
void MeasurePageModel::CopyUnitsTo(ComboList& combo) const
{
    combo.Clear();
    for (const ComboList::Entry& entry : unitCombo_.Entries())
        combo.Add(entry.text, entry.data);
    combo.Select(0);
}

// Drops the calibrations and the user units and keeps the built-in units and the "in pixels"
// entry. It leaves no valid current calibration or unit; the caller has to select again and run
// the change handlers, as LoadConfig does.
void MeasurePageModel::ResetLists()
{
    // Backwards, so that a deletion does not shift the entries still to be visited.
    for (int i = calibrationCombo_.Count() - 1; i >= 1; --i)
        calibrationCombo_.Delete(i);
    if (calibrationCombo_.Count() > 0 && calibrationCombo_.At(0).data != 0)
        calibrationCombo_.Delete(0);
    calibrationList_.clear();
    for (int i = unitCombo_.Count() - 1; i >= 0; --i) {
        if (IsBuiltIn(unitCombo_.At(i).data))
            continue;
        const Unit* unit = DataOf<Unit>(unitCombo_, i);
        // Compared by address, because another unit may have the same name and length.
        unitList_.remove_if([unit](const Unit& u) { return &u == unit; });
        unitCombo_.Delete(i);
    }
    calibration_ = nullptr;
    unit_ = nullptr;
    // Existing forms may still use the cached fonts, so they are cleared only when there are none.
    if (manager_ && manager_->Forms().empty())
        cache_.ClearFonts();
}

// Built-in units are the first builtInUnits_ nodes of unitList_. That holds because AddEntry
// appends and ResetLists removes only the others; the order in the combo does not matter.
bool MeasurePageModel::IsBuiltIn(std::intptr_t unitEntry) const
{
    int n = 0;
    for (auto it = unitList_.begin(); it != unitList_.end() && n < builtInUnits_; ++it, ++n)
        if (reinterpret_cast<std::intptr_t>(&*it) == unitEntry)
            return true;
    return false;
}

// The number of built-in entries before `entry`. With the combo holding built-in, user, built-in,
// entry 2 gives 1.
int MeasurePageModel::BuiltInIndex(int entry) const
{
    int index = 0;
    for (int i = 0; i < entry; ++i)
        index += IsBuiltIn(unitCombo_.At(i).data) ? 1 : 0;
    return index;
}

// Selecting in the combo does not run the change handler by itself, so it is called here.
void MeasurePageModel::SelectCalibration(int index)
{
    calibrationCombo_.Select(index);
    OnCalibrationChanged();
}

void MeasurePageModel::SelectUnit(int index)
{
    unitCombo_.Select(index);
    OnUnitChanged();
}

void MeasurePageModel::SelectAngle(int index)
{
    angleCombo_.Select(index);
    OnAngleUnitChanged();
}

// 1 for radians, 0 for degrees and also when nothing is selected.
int MeasurePageModel::RadiansFlag() const
{
    const int selected = angleCombo_.Selected();
    return selected >= 0 ? static_cast<int>(angleCombo_.At(selected).data) : 0;
}

void MeasurePageModel::PassCalibration()
{
    if (manager_)
        manager_->SetCalibration(calibration_, unit_, RadiansFlag());
}

int MeasurePageModel::ScaleBarFixing()
{
    return host_->ScaleBarFixing();
}

void MeasurePageModel::SetScaleBarFixing(int fixing)
{
    host_->SetScaleBarFixing(fixing);
}

// The scale bar, or null while there is none; callers have to test it. It is taken to be the front
// form whenever kScaleExists is set.
RulerIF* MeasurePageModel::Ruler() const
{
    if (!manager_ || (manager_->Flags() & FormManager::kScaleExists) == 0 || manager_->Forms().empty())
        return nullptr;
    return static_cast<RulerIF*>(manager_->Forms().front()->QueryInterface(RulerIF::kRulerInterface));
}

// Rounds to one significant digit, halves upwards: 347 gives 300, 960 gives 1000 and 0.034 gives
// 0.03.
float MeasurePageModel::RoundScaleLength(float length)
{
    const double l = length;
    // Written as a negation so that NaN is caught too. Zero must not get past this point: the loop
    // below would never end for it.
    if (!(l > 0) || !std::isfinite(l))
        return length;
    if (l >= 1) {
        const double p = std::pow(10.0, std::floor(std::log10(l)));
        return static_cast<float>(std::floor(l / p + 0.5) * p);
    }
    // The decimal place of the first non-zero digit.
    double scale = 1;
    // For 0.034 the scale grows to 100, where the value is 3.4; that rounds to 3 and gives 0.03.
    while (l * scale < 1)
        scale *= 10;
    return static_cast<float>(std::floor(l * scale + 0.5) / scale);
}

// The scale bar's length in the given unit. With `useMinimum` it is at least a hundredth of the
// image's width, rounded up to a whole unit. Example: 2000 pixels wide, 1 mm on 800 pixels and a
// unit of 0.001 mm make a width of 2500, so a fixed length of 0 becomes 25 and RoundScaleLength
// turns that into 30.
float MeasurePageModel::ScaleBarLength(float fixedLength, bool useMinimum, const Calibration* calibration,
                                       const Unit* unit)
{
    float length = fixedLength;
    if (useMinimum && calibration && calibration->IsValid() && unit && unit->IsValid()) {
        const double width = static_cast<double>(calibration->imageWidth) * calibration->lengthInMm /
                             calibration->pixelLength / unit->lengthInMm;
        if (width / 100 > length)
            length = static_cast<float>(std::ceil(width / 100));
    }
    return RoundScaleLength(length);
}

// Brings everything that depends on the selected calibration up to date: delete button, info
// texts, unit, scale bar and manager. The order matters, as the steps below read what earlier ones
// set. It ends by marking the preset as changed, so code that loads settings must set
// kPresetStored afterwards.
void MeasurePageModel::OnCalibrationChanged()
{
    const int index = calibrationCombo_.Selected();
    if (index < 0)
        return;
    Calibration* calibration = DataOf<Calibration>(calibrationCombo_, index);
    SetMask(kDeleteButton, kDeleteNoCalibration, calibration == nullptr);
    EnableByMask(kDeleteButton);
    ShowCalibrationInfo(kInfoNoCalibration, calibration == nullptr);
    UpdateCalibrationInfo();
    RulerIF* ruler = Ruler();
    // On the change from "in pixels" to a real calibration, a bar without fixing gets back the
    // length noted at the end of the previous run.
    if (ruler && !manager_->Forms().empty() && lastCalibrationIndex_ == 0 && index > 0 && ruler->GetFixing() == 0)
        ruler->SetLength(keptScaleLength_);
    // Set before OnUnitChanged below, which passes calibration_ on to the manager.
    calibration_ = calibration;
    if (calibration && calibration->entryUnit >= 0 && calibration->entryUnit < unitCombo_.Count()) {
        unitCombo_.Select(calibration->entryUnit);
        OnUnitChanged();
    }
    // unit_ is null after ResetLists; the unit selected in the combo then steps in, and its index
    // is stored as a preference.
    if (calibration && !unit_) {
        unit_ = DataOf<Unit>(unitCombo_, unitCombo_.Selected());
        host_->SetCalibUnitIndex(unitCombo_.Selected());
    }
    if (manager_) {
        const float fixed = ruler && ruler->GetFixing() != 0 ? ruler->GetLength() : 0.0f;
        // The minimum length applies only with a current calibration and a stored unit index other
        // than 0.
        const float length = ScaleBarLength(fixed, host_->CalibUnitIndex() != 0 && calibration_, calibration_, unit_);
        if (ruler) {
            if (ruler->GetFixing() != 0)
                ruler->SetLength(length);
            // Noted for the next change away from "in pixels".
            keptScaleLength_ = ruler->GetLength();
            lastCalibrationIndex_ = index;
        }
        PassCalibration();
    }
    MarkPresetChanged();
}

void MeasurePageModel::OnUnitChanged()
{
    const int index = unitCombo_.Selected();
    if (index < 0)
        return;
    UpdateCalibrationInfo();
    unit_ = DataOf<Unit>(unitCombo_, index);
    host_->SetMeasureUnitIndex(index);
    RulerIF* ruler = Ruler();
    // The length of a bar without fixing is read before the manager gets the new unit and set
    // again afterwards, so its number stays the same whatever SetCalibration does to it.
    const float length = ruler && ruler->GetFixing() == 0 ? ruler->GetLength() : 0.0f;
    PassCalibration();
    if (ruler && ruler->GetFixing() == 0)
        ruler->SetLength(length);
    MarkPresetChanged();
}

void MeasurePageModel::OnAngleUnitChanged()
{
    PassCalibration();
    MarkPresetChanged();
}

// Clears the "stored" reason, which enables the preset button unless another bit blocks it. It
// also runs while OnInitDialog adds the built-in units, when there is no manager yet.
void MeasurePageModel::MarkPresetChanged()
{
    SetMask(kPresetButton, kPresetStored, false);
    EnableByMask(kPresetButton);
    if (manager_ && !manager_->Forms().empty())
        OnOverlayModified(true);
}

void MeasurePageModel::OnOverlayModified(bool)
{
    SetMask(kPresetButton, kPresetStored, false);
    EnableByMask(kPresetButton);
}

void MeasurePageModel::OnOverlayActivated(bool active)
{
    SetMask(kMergeButton, kMergeInactive, !active);
    EnableByMask(kMergeButton);
}

// Fills the info texts from the combo selections, not from calibration_ and unit_, so it may run
// before those are set.
void MeasurePageModel::UpdateCalibrationInfo()
{
    const Calibration* c = DataOf<Calibration>(calibrationCombo_, calibrationCombo_.Selected());
    const Unit* u = DataOf<Unit>(unitCombo_, unitCombo_.Selected());
    // Both lengths are divisors below. The negated comparisons also refuse NaN, and the old texts
    // then stay.
    if (!c || !(c->pixelLength > 0.5f) || !u || !(u->lengthInMm > 0))
        return;
    const double mm = c->lengthInMm;
    const double unitMm = u->lengthInMm;
    const char* unitName = u->name.c_str();
    controls_[kCalibrationName].text = c->name;
    controls_[kPixelText].text = FormatC("%G pxl =", static_cast<double>(c->pixelLength));
    controls_[kLengthText].text = FormatC("%G %s", mm / unitMm, unitName);
    controls_[kWidthPixelText].text = FormatC("%d pxl", c->imageWidth);
    // For example 10 mm on 500 pixels, an image 2000 pixels wide and a unit of 10 mm: 2000 * 10 /
    // 500 / 10 = 4 units.
    controls_[kWidthText].text =
        FormatC("%G %s", static_cast<double>(c->imageWidth) * mm / c->pixelLength / unitMm, unitName);
    controls_[kUnitText].text = FormatC("1 %s = %G mm", unitName, unitMm);
}

void MeasurePageModel::ShowCalibrationInfo(unsigned bits, bool set)
{
    const bool wasHidden = Mask(kCalibrationGroup) != 0;
    SetMask(kCalibrationGroup, bits, set);
    const bool hidden = Mask(kCalibrationGroup) != 0;
    // The controls change only when the mask goes from zero to non-zero or back; a second reason
    // to hide them has no visible effect.
    if (hidden != wasHidden)
        for (int id : kInfoControls)
            Show(id, !hidden);
}

void MeasurePageModel::OnDeleteCalibration()
{
    const int index = calibrationCombo_.Selected();
    const Calibration* calibration = DataOf<Calibration>(calibrationCombo_, index);
    // The "in pixels" entry cannot be deleted, so no question is asked for it.
    if (!calibration)
        return;
    if (ShowPrompt({LoadAppString(kDeleteCalibrationString), PromptButtons::YesNo, PromptIcon::Question}) != kPromptYes)
        return;
    DeleteCalibration(index);
}

// Removes the calibration from combo and list and selects the entry before it. Both callers refuse
// entries without data, so with "in pixels" at 0 the index is at least 1 and index - 1 is valid.
void MeasurePageModel::DeleteCalibration(int index)
{
    // Fetched first, as the address is lost with the combo entry.
    const Calibration* calibration = DataOf<Calibration>(calibrationCombo_, index);
    calibrationCombo_.Delete(index);
    calibrationList_.remove_if([calibration](const Calibration& c) { return &c == calibration; });
    calibration_ = nullptr;
    calibrationCombo_.Select(index - 1);
    MarkPresetChanged();
    OnCalibrationChanged();
}

void MeasurePageModel::OnMergeCheck()
{
    host_->SetOverlayVisible(!host_->IsOverlayVisible());
    // Read back from the host, so the box shows the state the host really has.
    controls_[kMergeCheck].checked = host_->IsOverlayVisible();
}
