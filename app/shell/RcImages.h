#pragma once

// Images and toolbar tables by id from the resource libraries: a module named by the caller,
// else the current resource module and then the shared resource library, and finally the
// program's own copy of the shared tables. A resource that is loaded by name takes its id from
// RcNamedId ("REFRESHU").
void InstallRcImageLookup();
