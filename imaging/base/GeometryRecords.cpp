/*
 * Copies four ints one by one, so copying a record onto itself changes nothing.
 */
#include "imaging/base/GeometryRecords.h"

int CGBereich::Set(const CGBereich& other)
{
    for (int i = 0; i < 4; ++i)
        values[i] = other.values[i];
    return 1;
}
