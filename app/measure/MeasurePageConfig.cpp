// The measurement definitions: reading and writing the page's settings and the preset file.
#include "app/measure/CalibLineHolder.h"
#include "app/measure/Form.h"
#include "app/measure/FormManager.h"
#include "app/measure/FreeForm.h"
#include "app/measure/MeasureHostIF.h"
#include "app/measure/MeasurePageModel.h"
#include "app/measure/StyleXml.h"
#include "app/measure/XmlRollback.h"
#include "app/util/C42Log.h"
#include "app/util/FileChecks.h"
#include "app/util/UserPrompt.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlWriteFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

constexpr char kDefinitionsFile[] = "MeasureDef.xml";
constexpr char kDefinitionsSchema[] = "MeasureDef.xsd";
constexpr char kOverlaySchema[] = "Overlay.xsd";
constexpr char kRoot[] = "measure_default";
constexpr int kMissingComponentString = 294;
constexpr int kWriteErrorString = 296;

// The error_code overload does not throw for file system errors, so clearing up after a failed
// write is a best effort.
void RemoveFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}

} // namespace

// Kind 0 is the definitions file in the shared folder, kind 1 its schema and any other kind the
// overlay schema, both in the program's folder. A missing definitions file is reported only by the
// result, and `path` still names where it belongs, which OnSavePresetConfig needs to create it. A
// missing schema shows a warning.
bool MeasurePageModel::GetConfigFilePath(int kind, std::string& path)
{
    // Without its folder a name would be taken from the current folder: never.
    if (kind == 0) {
        const std::string folder = host_->SharedFolder();
        path = folder.empty() ? std::string() : folder + kDefinitionsFile;
        return !path.empty() && FileExists(path);
    }
    const char* name = kind == 1 ? kDefinitionsSchema : kOverlaySchema;
    const std::string folder = host_->ProgramFolder();
    path = folder.empty() ? std::string() : folder + name;
    // Opening the schema tests that it can be read, not merely that it exists.
    if (!path.empty() && std::ifstream(path, std::ios::binary).is_open())
        return true;
    ShowWarningText(kMissingComponentString, name);
    return false;
}

// Validates the definitions against their schema and loads them. When a file is missing or
// validation fails, LoadConfig still runs with an empty node, so the selections go back to their
// first entries and the change handlers run in either case.
void MeasurePageModel::LoadDefaultConfig(int reset)
{
    std::string definitions;
    std::string schema;
    if (GetConfigFilePath(0, definitions) && GetConfigFilePath(1, schema)) {
        XmlDocument document;
        if (document.Parse(definitions, schema) == XmlDocument::kOk) {
            host_->Log("LoadDefaultConfig():             validating with XSD OK", LOG_DETAIL);
            LoadConfig(document.Root(), reset);
        } else {
            host_->Log("LoadDefaultConfig():             ## Error1 validating with XSD", LOG_WARNING);
            LoadConfig(XmlNode(), reset);
        }
    } else {
        host_->Log("LoadDefaultConfig():             ## Error2 validating with XML", LOG_WARNING);
        LoadConfig(XmlNode(), reset);
    }
    // This has to follow LoadConfig, whose change handlers clear the kPresetStored bit through
    // MarkPresetChanged; set earlier, the bit would be lost and freshly loaded settings would
    // count as changed.
    SetMask(kPresetButton, kPresetStored, true);
    EnableByMask(kPresetButton);
}

// Walks the children of `element` once with a single cursor, so they are taken only in this order:
// freeform_min_dist, calibrations, units, angle_unit, font, pen, ruler form. Each may be absent,
// but an element out of order stops the cursor and everything after it is ignored. WriteConfig
// writes in the same order; change both together.
void MeasurePageModel::LoadConfig(const XmlNode& element, int reset)
{
    if (!HasWindow())
        return;
    if (reset)
        ResetLists();
    calibrationCombo_.Select(0);
    unitCombo_.Select(0);
    angleCombo_.Select(0);
    XmlNode child = element.GetFirstChild();
    const auto take = [&child](const char* name) { return child.GetSafeNodeName() == name; };
    const auto next = [&child] { child = child.GetNextSibling(); };

    if (take("freeform_min_dist")) {
        int distance = 0;
        // Held within 3..100: a stored 1 becomes 3 and a stored 250 becomes 100.
        if (child.GetSafeNodeContent("freeform_min_dist", distance))
            FreeForm::minPointDistance = std::clamp(distance, 3, 100);
        next();
    }
    // The entries to select, remembered by their element: a later sorted insert moves indices.
    std::intptr_t selectCalibration = 0;
    // The step sits in the loop header so that `continue` on an unreadable calibration still moves
    // on to the next one.
    for (; take("calibration"); next()) {
        Calibration calibration;
        int selected = 0;
        if (!CalibLineHolder::ReadCalibration(calibration, selected, child))
            continue;
        // AddCalibration gives -1 for an invalid entry, which then cannot be selected either. If
        // several are marked as selected, the last one wins.
        const int index = AddCalibration(calibration);
        if (index >= 0 && selected)
            selectCalibration = calibrationCombo_.At(index).data;
    }
    std::intptr_t selectUnit = 0;
    for (; take("unit"); next()) {
        Unit unit;
        int defaultIndex = -1;
        int selected = 0;
        if (!CalibLineHolder::ReadUnit(unit, defaultIndex, selected, child))
            continue;
        // A negative place marks a user unit, which is added to the list. A built-in unit is
        // already there, so its element only carries the selection.
        if (defaultIndex < 0) {
            const int index = AddUnit(unit);
            if (index >= 0 && selected)
                selectUnit = unitCombo_.At(index).data;
        } else if (defaultIndex < builtInUnits_ && defaultIndex < unitCombo_.Count() && selected) {
            // The name must match as well as the place; otherwise the element is ignored and no
            // other unit is selected by mistake.
            const auto* builtIn = reinterpret_cast<const Unit*>(unitCombo_.At(defaultIndex).data);
            if (builtIn && builtIn->name == unit.name)
                selectUnit = unitCombo_.At(defaultIndex).data;
        }
    }
    // Calibration data 0 means that nothing was remembered. Index 0 needs no action because it was
    // selected above.
    if (const int index = calibrationCombo_.Find(selectCalibration); selectCalibration && index > 0)
        calibrationCombo_.Select(index);
    if (const int index = unitCombo_.Find(selectUnit); selectUnit && index > 0)
        unitCombo_.Select(index);
    if (take("angle_unit")) {
        // The item data is 0 for degrees and 1 for radians; any content other than "deg" selects
        // radians.
        angleCombo_.Select(angleCombo_.Find(child.GetSafeNodeValue() == "deg" ? 0 : 1));
        next();
    }
    // The calibration goes first because its own entryUnit, when it is in range, replaces the unit
    // selected above; OnUnitChanged then works on the final selection.
    OnCalibrationChanged();
    OnUnitChanged();
    PassCalibration();
    // Default font and pen are taken over only while there are no forms. With forms present the
    // elements are still read and stepped over, so that the ruler after them is reached.
    const bool noForms = manager_->Forms().empty();
    if (take("font")) {
        COLORREF colour = 0;
        FontEx font;
        if (ReadFontXml(colour, font, child) && noForms) {
            cache_.SetDefaultTextColor(colour);
            ShareableFont shared;
            if (shared.Set(font))
                cache_.SetDefaultFont(shared);
        }
        next();
    }
    if (take("pen")) {
        PenEx pen;
        if (ReadPenXml(pen, child) && noForms) {
            PenHolder shared;
            if (shared.Set(pen))
                cache_.SetDefaultPen(shared);
        }
        next();
    }
    if (take("form") && child.GetSafeNodeAttrValue() == "ruler") {
        const int shown = FormManager::kScaleExists | FormManager::kScaleShown;
        // Noted before the load, which may change the flags, so that a scale bar that was visible
        // is shown again afterwards.
        const bool wasShown = (manager_->Flags() & shown) == shown;
        if (manager_->AddScaleFromXml(child))
            host_->Log("LoadConfig():             Ruler configuration loaded", LOG_DETAIL);
        else
            host_->Log("LoadConfig():             ## Error loading ruler", LOG_WARNING);
        if ((manager_->Flags() & FormManager::kScaleExists) != 0 && wasShown)
            manager_->SetScaleMode(true);
    }
}

// Writes the settings as children of an element the caller has already opened, in the order
// LoadConfig expects. With `overlayPart` the minimum point distance and the scale bar are left
// out. A failed item does not stop the later ones; the result is false if at least one failed.
bool MeasurePageModel::WriteConfig(XmlWriteFile& file, int level, int overlayPart)
{
    if (!HasWindow())
        return false;
    bool complete = true;
    // The write has already run as the argument when `note` is entered, so an earlier failure
    // never skips a later write.
    const auto note = [&complete](bool written) { complete = complete && written; };
    if (!overlayPart)
        note(WriteOrRollBack(file, [&] { return file.WriteNode(level, "freeform_min_dist", FreeForm::minPointDistance); }));
    const int currentCalibration = calibrationCombo_.Selected();
    const int currentUnit = unitCombo_.Selected();
    // Entry 0 stands for "in pixels" and is not written.
    for (int i = 1; i < calibrationCombo_.Count(); ++i)
        if (auto* calibration = reinterpret_cast<Calibration*>(calibrationCombo_.At(i).data)) {
            // This changes the calibration in the list too, not just the file: from now on,
            // selecting it brings back the unit that is selected now.
            calibration->entryUnit = currentUnit;
            note(CalibLineHolder::WriteCalibration(level, *calibration, file, i == currentCalibration));
        }
    // A built-in unit is written by its place among the built-in entries, which is its entry
    // when the file is read (user units come after it); user units follow in list order.
    if (currentUnit >= 0 && IsBuiltIn(unitCombo_.At(currentUnit).data))
        note(CalibLineHolder::WriteUnit(BuiltInIndex(currentUnit), level, file,
                                        *reinterpret_cast<const Unit*>(unitCombo_.At(currentUnit).data), true));
    // User units are all written, selected or not, since nothing else recreates them; the built-in
    // ones are added by OnInitDialog.
    for (int i = 0; i < unitCombo_.Count(); ++i)
        if (!IsBuiltIn(unitCombo_.At(i).data))
            note(CalibLineHolder::WriteUnit(-1, level, file, *reinterpret_cast<const Unit*>(unitCombo_.At(i).data),
                                            i == currentUnit));
    note(WriteOrRollBack(file, [&] { return file.WriteNode(level, "angle_unit", RadiansFlag() == 1 ? "rad" : "deg", 0); }));
    if (const ShareableFont* font = cache_.DefaultFont())
        note(WriteFontXml(level, file, font->Get(), cache_.DefaultTextColor()));
    note(WritePenXml(level, file, cache_.DefaultPen().Get()));
    // The scale bar is the front form whenever kScaleExists is set, the same rule that Ruler()
    // relies on.
    if (!overlayPart && (manager_->Flags() & FormManager::kScaleExists) != 0 && !manager_->Forms().empty())
        note(manager_->Forms().front()->WriteXml(file, level));
    return complete;
}

// Writes the definitions file anew. If the root's start or end tag or the closing fails, the file
// is removed, since a half-written document could not be parsed at the next start. If only single
// items failed, the file is kept.
void MeasurePageModel::OnSavePresetConfig()
{
    std::string path;
    // False from GetConfigFilePath means either no file yet or no folder; the empty path tells the
    // second case apart.
    bool isNew = !GetConfigFilePath(0, path);
    XmlWriteFile file;
    if (path.empty() || !file.OpenXml(path)) {
        ShowWarningText(kWriteErrorString, kDefinitionsFile);
        return;
    }
    if (!file.WriteStartTag(0, kRoot)) {
        ShowWarningText(kWriteErrorString, kDefinitionsFile);
        // The file is closed before the removal because an open file may refuse to be deleted.
        file.Close();
        RemoveFile(path);
        return;
    }
    const bool complete = WriteConfig(file, 1, false);
    if (!file.WriteEndTag(0, kRoot) || !file.Close()) {
        // When the end tag failed, the Close in the condition was not reached, so it is done here
        // before the removal.
        file.Close();
        RemoveFile(path);
        ShowWarningText(kWriteErrorString, kDefinitionsFile);
        // The file no longer exists, so there is nothing left to grant access to.
        isNew = false;
    } else if (!complete) {
        // The file holds the rest; what had to be left out is reported.
        ShowWarningText(kWriteErrorString, kDefinitionsFile);
    }
    SetMask(kPresetButton, kPresetStored, true);
    EnableByMask(kPresetButton);
    if (isNew)
        GrantFileAccess(path);
}
