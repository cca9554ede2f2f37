#pragma once

#include <string>
#include <vector>

// Parts of the program that are not there yet answer through stand-ins; each stand-in call is
// recorded here and traced on the debugger output as "stand-in: <call>\n", so that tests and
// a smoke run can see what was asked and in which order. Any thread may record.
void RecordStandIn(const std::string& call);
std::vector<std::string> StandInCalls();
void ClearStandInCalls();
