#pragma once

#include <string>

// Today's date stamp of capture file names: "%02d%02d%02d" of year modulo 100, month and day
// in local time.
std::string CaptureDateStamp();

// One more than the largest running number of the files in `folder` named `dateStamp`, then
// anything, then "." and `extension` (matched without regard to case); 1 when there is none.
// `folder` may end in a name root after its last '/' ("…/image_"): the names start with it.
// The number is the text after the last '_' up to the first '.', once an "_ovl" part is taken
// out of the name.
int NextImageNumberInFolder(const std::string& folder, const std::string& extension, const std::string& dateStamp);
