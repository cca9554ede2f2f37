#pragma once

#include <string>

// What the command processor asks of the image frame's gallery view. GUI thread only.
class GalleryViewIF {
public:
    virtual ~GalleryViewIF() = default;
    // The thumbnails are built again from the folder's list.
    virtual void Reload() = 0;
    // Every selected thumbnail goes back to normal and the selection is empty.
    virtual void ClearSelection() = 0;
    // The first entry of that file (base name exact, extension without regard to case); -1 none.
    virtual int FindFile(const std::string& path) = 0;
    // The entry becomes current with the frame state; see the gallery view.
    virtual void SetCurrentItem(int index, int frameState, bool force) = 0;
};
