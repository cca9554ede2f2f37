#pragma once

// One toolbar entry: command id (0 a separator) and image index.
struct ToolButtonEntry {
    int id = 0;
    int image = 0;
};
