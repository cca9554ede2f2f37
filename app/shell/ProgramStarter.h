#pragma once

#include <string>
#include <vector>

// Starts `program` with exactly the given arguments (no shell), after flushing the open
// streams, and does not wait for it; 0 when it started, else the error number. The child is
// reaped in the background.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments);
