#pragma once

#include <QPoint>

class FormMenuIF;
class FormMenuStates;
class FormPropertiesIF;
class XmlNode;
class XmlWriteFile;

// The Measure page as its overlay calls it.
class FormManagerGuiIF {
public:
    virtual ~FormManagerGuiIF() = default;
    // The property dialog of one form, of a multiple selection (the overlay's own properties),
    // or none to close it.
    virtual void ShowFormDialog(FormPropertiesIF* properties) = 0;
    virtual void OnOverlayModified(bool modified) = 0;
    virtual void OnOverlayActivated(bool active) = 0;
    // The page's say on a context menu before it is shown; false keeps it hidden.
    virtual bool UpdateOverlayMenu(FormMenuIF& menu) = 0;
    // Shows context menu `menuId` with those states at a window point; the page receives the
    // chosen command.
    virtual void TrackContextMenu(int menuId, const FormMenuStates& states, QPoint windowPoint) = 0;
    // The measurement configuration inside an overlay file: written at `level`, read from its
    // "config" element, or the measurement definitions when the file has none.
    virtual bool WriteConfig(XmlWriteFile& file, int level, int flag) = 0;
    virtual void LoadConfig(const XmlNode& config, int flag) = 0;
    virtual void LoadDefaultConfig(int flag) = 0;
    // The fixing that new scale bars start with, kept in the preferences; a bar's own choice
    // becomes it.
    virtual int ScaleBarFixing() = 0;
    virtual void SetScaleBarFixing(int fixing) = 0;
};
