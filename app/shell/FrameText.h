#pragma once

#include <cstdint>
#include <string>

// String `id` of the current resource module (empty when it has none).
std::string FrameString(int id);
class VykCmdProcIF;

// String `id` of the command processor's shared resource library (of the current module
// without a command processor).
std::string SharedString(VykCmdProcIF* cmdProc, int id);
// A line of the application log.
void FrameLog(const std::string& text, int level, std::uint32_t detailBits);
