#pragma once

#include <string>

// A file-dialog filter of the resource form "Text|pattern|Text|pattern||" in the Qt form
// "Text (pattern);;Text (pattern)": the pattern in the text's parentheses is the one that is
// matched, several patterns separated by ';' become blank-separated, and "*.*" is "*".
std::string QtFileFilter(const std::string& filter);
