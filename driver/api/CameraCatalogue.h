#pragma once

// What the driver knows of its camera types without a camera: the camera-name reference
// table, the type tags, the numbering of (type, mode) pairs and the binning table, and the
// mode-name query.

#include "driver/api/pux.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vyk::driver {

inline constexpr int32_t kCameraTypeCount = 21;  // types 0-20; 21 means unknown

struct CameraNameRefRow {
    int32_t type;
    int32_t subtype;
    const char* name;
};

std::span<const CameraNameRefRow> CameraNameRefTable();

// The rows the CNRF query reports; the table's last row is not among them.
inline constexpr int32_t kReportedNameRefRows = 28;

// Fills type, subtype and name of the row pCNR->index names: 0, or 31 for a row outside 0-27.
int32_t GetCameraNameRef(puxCameraNameRef& ref);

// Short tags of the types 0-20, for file names.
std::span<const char* const> CameraTypeTags();

// Fills the rows' mode names from their labels, then the first mode-row index of every type
// and the binning table. Safe to call from several threads; every call gives the same tables.
void InitCatalogueTables();

// The label a mode-table row gives its entries: empty until the tables are initialised.
const char* CatalogueModeName(size_t row);

// The index of a (type, mode id) pair in per-mode tables; every raw mode (id <= 0), and
// every mode of a type outside 0-20, is 0.
// Types 19 and 20 count as type 2.
int32_t ModeRowIndex(int32_t type, int32_t id);
// The way back: the mode id of a row of the type's range, else 0.
int32_t ModeFromRowIndex(int32_t type, int32_t row);
// The first index of each type's range (start[]).
std::span<const int32_t> ModeRowStarts();
// The binning factor per mode-row index; 0 for an index no mode has.
std::span<const uint32_t> BinningTable();
uint32_t BinningFactorOfRow(int32_t row);

// The AMED query: the name of a mode in the mode table.
struct ModeNameQuery {
    int32_t type;
    int32_t id;
    char name[32];
};
static_assert(sizeof(ModeNameQuery) == 40);

// Writes the mode's name into query.name; nothing for a type without rows or with more than
// 26 rows, or an id the type does not have.
void GetModeName(ModeNameQuery& query);

// 0, 1 or 2 from an entry of the outside USB camera library's camera list: 0 unless the byte
// at 120 is 'O' or 'R'; then 2 when bits 24-26 of the word at 68 are 2, else 1. An entry
// too short to hold those bytes gives 0.
int32_t UsbCameraVariant(int32_t type, std::span<const uint8_t> entry);

}  // namespace vyk::driver
