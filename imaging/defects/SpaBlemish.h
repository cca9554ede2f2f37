#pragma once
// Stand-ins for the helpers that read and write the column defects of a defect map inside a
// window, replaced by the defect-pixel subsystem. Until the maps hold their defect vectors they
// find, write and append nothing.
class CBlemishPixel2;

int GetSpaBlemishAnz(int firstColumn, int firstRow, int columnCount, int rowCount, CBlemishPixel2* list);
int GetSpaBlemish(int firstColumn, int firstRow, int columnCount, int rowCount, CBlemishPixel2* list, int capacity,
                  unsigned short* columns, unsigned short* firstRows, unsigned short* rowCounts);
int SetSpaBlemish(int count, unsigned short* columns, unsigned short* firstRows, unsigned short* rowCounts,
                  CBlemishPixel2* list);
int SetSpaBlemish2(CBlemishPixel2* source, CBlemishPixel2* target);
