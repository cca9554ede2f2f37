#pragma once

// The orientation code 0..7 of a driver image's orientation word: its low four bits say how
// the rows run, the rest which mirror or turn applies. 0: nothing to convert.
int OrientationCode(int orientation);
// True when the code's conversion swaps width and height.
bool OrientationSwapsSize(int orientation);
