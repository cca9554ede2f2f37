#include "imaging/base/IntVektorListe.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

IntVektorListe::~IntVektorListe() = default;

int IntVektorListe::Init(int newCapacity, int newCount, int* newItems)
{
    capacity = newCapacity;
    count = newCount;
    items = newItems;
    return 0;
}

int IntVektorListe::Clear()
{
    return Init(0, 0, nullptr);
}

IntVektorListe2::~IntVektorListe2() = default;

int IntVektorListe2::Append(int value)
{
    if (count < capacity)
        items[count++] = value;
    return 0;
}

int IntVektorListe2::Insert(int index, int value)
{
    if (index < 0)
        return 1;
    if (count >= capacity)
        return 0;
    if (index >= count)
        return Append(value);
    for (int i = count; i > index; --i)
        items[i] = items[i - 1];
    items[index] = value;
    ++count;
    return 0;
}

int IntVektorListe2::Delete(int index)
{
    if (index < 0)
        return 1;
    if (index >= count)
        return 0;
    for (int i = index; i + 1 < count; ++i)
        items[i] = items[i + 1];
    --count;
    return 0;
}

int IntVektorListe2::FindFirstUnusedIndex(int& result)
{
    // Among count entries one of 0..count is always missing, so marks for 0..count suffice,
    // however large the entries are.
    const int n = count > 0 ? count : 0;
    std::vector<bool> used(static_cast<size_t>(n) + 1, false);
    for (int i = 0; i < n; ++i) {
        if (items[i] >= 0 && items[i] <= n)
            used[static_cast<size_t>(items[i])] = true;
    }
    result = 0;
    while (used[static_cast<size_t>(result)])
        ++result;
    return 0;
}

int IntVektorListe2::GetIndexFromValue(int& index, int value)
{
    index = -1;
    for (int i = 0; i < count; ++i) {
        if (items[i] == value)
            index = i;
    }
    return 0;
}

int IntVektorListe2::SortAufsteigend()
{
    bool swapped = count >= 2;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < count; ++i) {
            if (items[i] > items[i + 1]) {
                std::swap(items[i], items[i + 1]);
                swapped = true;
            }
        }
    }
    return 0;
}

IntVektorListe* CreateIntVektorListe()
{
    return new (std::nothrow) IntVektorListe2();
}
