#pragma once
// Draws a straight line into a plane by XOR, so that drawing it again takes it away (in the low
// 14 bits): from (row0, col0) toward (row1, col1), the end point left out, one point per column
// when the line is at least as wide as high, else one per row. Each point inside the plane
// becomes (sample XOR value) AND 0x3FFF; points outside are skipped. Returns 0. Internal to the
// library.
class CI2Matrix;

int LinieZeichnen(CI2Matrix* img, int row0, int col0, int row1, int col1, int value);
