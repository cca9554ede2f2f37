#pragma once

#include "app/resources/RcAccel.h"
#include "app/resources/RcMenu.h"

#include <vector>

// Images, toolbar, accelerator and menu tables by id from the resource libraries: a module
// named by the caller, else the current resource module and then the shared resource library,
// and finally the program's own copy of the shared tables. A resource that is loaded by name takes its id from
// RcNamedId ("REFRESHU").
void InstallRcImageLookup();

// Accelerator table `id` from the current module, the shared library or the program's copy;
// empty when none holds a well-formed one.
std::vector<RcAccel> LoadRcAccelerators(int id);
// Menu `id` (LoadMenuResource) from the current module, the shared library or the program's
// copy; false when none holds a well-formed one.
bool LoadRcMenu(int id, RcMenu& out);
