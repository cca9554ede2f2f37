#pragma once

// Operations on the camera-type-info record: its two defaults, mode look-up, and the steps
// from which the catalogue's builders are made.

#include "driver/api/pux.h"

#include <cstdint>

namespace vyk::driver::type_info {

inline constexpr int32_t kMaxModes = 26;

// The camera objects' default: "unknown_type", 26 unknown modes, gain range (1, 1).
void SetDefaults(CameraTypeInfo& record);
// The builders' start: like SetDefaults, but every entry bins by 1 and the gain range is 0.
void ResetForBuild(CameraTypeInfo& record);

// The entry for a mode id: the first of the valid entries with that id, else the default
// entry (id -1, "unknown_mode", zeros), also for a record whose CountOfAMs is 0 or above 26.
const AcqModeProps& FindMode(const CameraTypeInfo& record, int32_t id);
bool SupportsShading(const CameraTypeInfo& record, int32_t id);
const AcqModeProps& DefaultModeEntry();

using ModeFilter = bool (*)(const AcqModeProps& mode);
bool ModeFilterAll(const AcqModeProps& mode);
bool ModeFilterIdUpTo11(const AcqModeProps& mode);
bool ModeFilterSingleShot(const AcqModeProps& mode);
bool ModeFilterSingleOr9Shot(const AcqModeProps& mode);
bool ModeFilterScanNo14to15(const AcqModeProps& mode);
bool ModeFilterScanNo11to15(const AcqModeProps& mode);
bool ModeFilterSingleNo11to15(const AcqModeProps& mode);
bool ModeFilterSingleNo14to15(const AcqModeProps& mode);

// Copies the enabled rows of the table type that the filter accepts into the entries from 0,
// points DefaultAcqProps at the copied default row and sets CountOfAMs. A type without rows,
// or with more rows than entries, leaves the record as it is.
void AddModesFromTable(CameraTypeInfo& record, int32_t tableType, ModeFilter filter);

void SetColourOptions(AcqModeProps& mode, bool firstEntry);
void SetMonoOptions(AcqModeProps& mode);

// The sensor step of the FireWire types: asks the camera access library for the sensor of
// GuidPattern and sets the entries' planes, shading and options. 17 when it cannot tell.
int32_t InitFromLumx(CameraTypeInfo& record);

// The feature flags every builder starts from (features 25-28 are left as they are).
void SetFeatureFlags(CameraTypeInfo& record);

// The USB builders' entry defaults and trigger features.
void SetUsbModeDefaults(CameraTypeInfo& record);

}  // namespace vyk::driver::type_info
