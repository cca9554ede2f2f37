#pragma once

#include <QRect>
#include <QSize>

class QWidget;
class VykPreferences;

// Where the main frame goes: the rectangle stored in the preferences, or centred in the screen's
// available area for a size, never beyond the area's top-left corner.
void MoveToStoredRect(const VykPreferences& preferences, QWidget* frame);
QRect CentredFrameRect(const QSize& size, const QRect& available);
