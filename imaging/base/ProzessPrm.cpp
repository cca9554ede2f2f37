/*
 * Manages the memory of a parameter record whose three arrays are paired with element counts. Copy
 * construction and assignment both go through Init, which releases the old contents before it
 * allocates new ones, and the destructor goes through Clear.
 */
#include "imaging/base/ProzessPrm.h"

#include <algorithm>
#include <cstring>

namespace {

template <class T>
T* CopyArray(int count, const T* values)
{
    // The parentheses zero the elements, which is what a null source leaves in place.
    T* copy = new T[count]();
    if (values)
        std::copy_n(values, count, copy);
    return copy;
}

}  // namespace

ProzessPrm::ProzessPrm(const ProzessPrm& other)
{
    // The in-class initialisers have already set the pointers to null, so the Clear inside Init
    // has nothing to free.
    Init(other);
}

ProzessPrm& ProzessPrm::operator=(const ProzessPrm& other)
{
    Init(other);
    return *this;
}

ProzessPrm::~ProzessPrm()
{
    Clear();
}

int ProzessPrm::Clear()
{
    delete[] oPrm;
    delete[] iPrm;
    delete[] dPrm;
    oPrm = nullptr;
    iPrm = nullptr;
    dPrm = nullptr;
    oPrmLen = iPrmLen = dPrmLen = 0;
    std::memset(name, 0, sizeof name);
    return 0;
}

int ProzessPrm::Init(int keyCount, const int* keys, int intCount, const int* ints, int doubleCount,
                     const double* doubles, const char* newName)
{
    // Frees the old arrays first, so the arguments must not point into this record.
    Clear();
    oPrm = CopyArray(keyCount, keys);
    // Each count is set after its allocation, so if new throws it stays 0 beside a null pointer.
    oPrmLen = keyCount;
    iPrm = CopyArray(intCount, ints);
    iPrmLen = intCount;
    dPrm = CopyArray(doubleCount, doubles);
    dPrmLen = doubleCount;
    // Clear zeroed the buffer and at most 255 bytes are copied, so the terminator is already
    // there.
    if (newName)
        std::memcpy(name, newName, strnlen(newName, kNameSize - 1));
    return 0;
}

int ProzessPrm::Init(const ProzessPrm& other)
{
    if (&other == this)
        return 0;
    return Init(other.oPrmLen, other.oPrm, other.iPrmLen, other.iPrm, other.dPrmLen, other.dPrm, other.name);
}

int ProzessPrm::CreateOPrm(int keyCount)
{
    delete[] oPrm;
    oPrm = nullptr;
    oPrmLen = 0;
    oPrm = CopyArray<int>(keyCount, nullptr);
    oPrmLen = keyCount;
    return 0;
}

int ProzessPrm::GetLen(int& keyCount, int& intCount, int& doubleCount) const
{
    keyCount = oPrmLen;
    intCount = iPrmLen;
    doubleCount = dPrmLen;
    return 0;
}

int ProzessPrm::GetPrm(int* keys, int* ints, double* doubles, char* outName) const
{
    if (keys && oPrm)
        std::copy_n(oPrm, oPrmLen, keys);
    if (ints && iPrm)
        std::copy_n(iPrm, iPrmLen, ints);
    if (doubles && dPrm)
        std::copy_n(dPrm, dPrmLen, doubles);
    if (outName)
        std::memcpy(outName, name, std::strlen(name) + 1);
    return 0;
}

bool ProzessPrm::GreaterThanO(const ProzessPrm& other) const
{
    const int compared = std::min(oPrmLen, other.oPrmLen);
    for (int i = 0; i < compared; ++i) {
        if (oPrm[i] != other.oPrm[i])
            return oPrm[i] > other.oPrm[i];
    }
    // A shared prefix counts as equal: {1, 2} and {1, 2, 3} are not greater than each other,
    // whichever is asked.
    return false;
}

ProzessPrmKnoten::ProzessPrmKnoten(const ProzessPrm& source, ProzessPrmKnoten* nextNode, ProzessPrmKnoten* previousNode)
    : record(source), next(nextNode), previous(previousNode)
{
}

ProzessPrmKnoten::~ProzessPrmKnoten() = default;
