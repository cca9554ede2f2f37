#pragma once

class VykImg;

// The TWAIN data source's control object. Stand-in until the real TWAIN code is built: the
// close request, the transfer image and the ready notice are recorded and kept.
class VykTwnCtrl {
public:
    static VykTwnCtrl& GetInstance();

    // Asks the TWAIN client to close the source.
    void RequestClose();
    // The image the next transfer hands to the client.
    void SetTransferImage(VykImg* image);
    // Tells the client that a transfer is ready.
    void NotifyXferReady();

    bool closeRequested = false;
    VykImg* transferImage = nullptr;
    int readyNotices = 0;
};
