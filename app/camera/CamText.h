#pragma once

#include <string>

// The texts the camera classes show or build names from, by string id: the current resource
// module's text, else the camera layer's English default (the prefixes and extension of the
// shading files, the camera type names, the warnings). An unknown id gives an empty text.
std::string CamText(int id);
