#pragma once
// The pointer parameters of a run monitor that every facade with a monitor takes the same way:
// 1002 the plain callback, 1004 the callback with user data, 1005 that user data, 1006 the
// second callback with its own user data. The user data keeps the caller's full pointer width.
#include "imaging/base/AblaufUeberwachung.h"

namespace gravimund {

// Stores values[0] (and values[1] for 1006) for a monitor id; false, nothing stored, otherwise.
bool SetMonitorPointers(AblaufUeberwachung& monitor, int id, void* const* values);
// Writes the stored pointers of a monitor id to values; false, nothing written, otherwise.
bool GetMonitorPointers(const AblaufUeberwachung& monitor, int id, void** values);

}  // namespace gravimund
