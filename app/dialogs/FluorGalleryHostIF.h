#pragma once

class FluorGalleryChannels;
class FluorGalleryOwner;
class QObject;

// What the Fluorescence page asks of the gallery it shows its project in: to become the
// gallery's parent, which turns the channel functions on, and to leave it again.
class FluorGalleryHostIF {
public:
    virtual ~FluorGalleryHostIF() = default;
    // `page` becomes the parent window and, when it implements it, the parent notification;
    // `owner` is what the channel entries read of the page. The entries are the result.
    virtual FluorGalleryChannels& SetParentPage(QObject* page, FluorGalleryOwner* owner) = 0;
    // A page that goes away leaves the gallery (nothing when it is not the parent).
    virtual void ReleaseParentPage(QObject* page) = 0;
};
