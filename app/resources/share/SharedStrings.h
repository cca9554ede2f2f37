#pragma once

#include "app/resources/RcTable.h"

#include <span>

// The texts every language shares: the resource version, the program's version, the folder,
// settings and manual names, the language and unit names and the default file extensions.
// The shared resource library hands them out, and the program keeps the same table for the
// time before that library is loaded.
std::span<const RcString> SharedStringTable();
