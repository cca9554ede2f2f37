#pragma once

#include <string>

// The text in lower case, letter by letter, for comparing names and extensions without case.
std::string Lowered(std::string text);
