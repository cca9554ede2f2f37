#pragma once

#include <string>

// The running number of a capture file name: an "_ovl" part is taken out first, then the text
// after the last '_' up to the first '.' is read as a decimal number (leading blanks and a '+'
// allowed). -1 when the name carries none.
int ImageNumberOfName(std::string name);
