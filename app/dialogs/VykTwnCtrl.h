#pragma once

// The TWAIN data source's control object. Stand-in until the real TWAIN code is built: the
// close request is recorded and marked.
class VykTwnCtrl {
public:
    static VykTwnCtrl& GetInstance();

    // Asks the TWAIN client to close the source.
    void RequestClose();

    bool closeRequested = false;
};
