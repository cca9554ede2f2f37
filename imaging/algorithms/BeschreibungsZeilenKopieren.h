#pragma once
// Packs a table of fixed-width description lines into one text: the lines are NUL-terminated
// strings stride bytes apart; each is copied with a line feed in place of its NUL while the text
// so far, the line and its line feed stay below capacity. The first line that does not fit ends
// the packing. The text ends with a NUL, length receives the characters written before it, and
// the result is 0. With a capacity below 1 nothing is written (there is no room even for the
// NUL) and length is 0; a count of 0 or less gives the empty text.
int BeschreibungsZeilenKopieren(int capacity, int* length, char* text, int count, int stride, const char* lines);
