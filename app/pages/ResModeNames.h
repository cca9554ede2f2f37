#pragma once

#include <span>
#include <string>
#include <vector>

// The names of a camera type's resolution modes, as the Settings and Time-lapse pages list
// them: one table for the capture list and one for the live list, each row a mode key with its
// two names. A list position is the row position; the tables never change at run time.
namespace ResModeNames {

struct Row {
    int index;
    int key;
    std::string captureName;
    // Empty in the tables that serve only the capture list.
    std::string liveName;
};

// The tables of a camera type; both empty for a type that has none (0, 6 and any unlisted).
std::span<const Row> CaptureTable(int camType);
std::span<const Row> LiveTable(int camType);

// The names of the capture and the live list of a camera type. A type without tables gives two
// empty lists and, when a camera is ready, logs that the camera is not supported.
void Fill(int camType, bool cameraReady, std::vector<std::string>& capture, std::vector<std::string>& live);

// The key behind a list position; -1 outside the table.
int KeyOfIndex(std::span<const Row> table, int index);
// The first row with the key; -1 (no selection) when no row holds it.
int IndexOfKey(std::span<const Row> table, int key);

} // namespace ResModeNames
