#pragma once
// Allocation of pixel blocks from stored dimensions. Sizes are formed in 64 bits, so a block
// whose byte count does not fit is refused instead of coming back short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace gravimund {

// rows × cols × elementSize, or -1 when a dimension is negative or the product leaves 63 bits.
int64_t BlockBytes(int rows, int cols, size_t elementSize);

// malloc of rows × cols × elementSize bytes; null when the size is refused or malloc fails.
void* MallocBlock(int rows, int cols, size_t elementSize);

// free, then null.
template <class T>
void FreeBlock(T*& data)
{
    std::free(data);
    data = nullptr;
}

// new T[rows × cols]; an element count that leaves 32 bits raises std::bad_alloc, as the global
// allocator does for a size it cannot serve.
template <class T>
T* NewBlock(int rows, int cols)
{
    const int64_t bytes = BlockBytes(rows, cols, 1);
    if (bytes < 0 || bytes > INT32_MAX)
        throw std::bad_alloc();
    return new T[static_cast<size_t>(bytes)];
}

}  // namespace gravimund

namespace gravimund {

// Releases the block with free and allocates a new one with malloc; 0, or 1 with data null when
// the allocation failed.
template <class T>
int ReplaceBlock(T*& data, int rows, int cols, size_t samplesPerPixel)
{
    FreeBlock(data);
    data = static_cast<T*>(MallocBlock(rows, cols, sizeof(T) * samplesPerPixel));
    return data != nullptr ? 0 : 1;
}

}  // namespace gravimund

namespace gravimund {

// The operations shared by the plane classes, written once over their common field names.

template <class Plane>
int CreatePlane(Plane& plane, int rows, int cols, size_t samplesPerPixel)
{
    plane.rows = rows;
    plane.cols = cols;
    return ReplaceBlock(plane.data, rows, cols, samplesPerPixel);
}

template <class Plane, class Sample>
int InitPlane(Plane& plane, int rows, int cols, Sample* data)
{
    plane.rows = rows;
    plane.cols = cols;
    plane.data = data;
    return 0;
}

template <class Plane>
int ClearPlane(Plane& plane)
{
    FreeBlock(plane.data);
    plane.rows = 0;
    plane.cols = 0;
    return 1;
}

// Three planes: 0, or 1 when any allocation failed.
template <class Planes>
int CreatePlanes(Planes& planes, int rows, int cols)
{
    planes.rows = rows;
    planes.cols = cols;
    int failed = ReplaceBlock(planes.plane1, rows, cols, 1);
    failed |= ReplaceBlock(planes.plane2, rows, cols, 1);
    failed |= ReplaceBlock(planes.plane3, rows, cols, 1);
    return failed;
}

template <class Planes, class Sample>
int InitPlanes(Planes& planes, int rows, int cols, Sample* first, Sample* second, Sample* third)
{
    planes.rows = rows;
    planes.cols = cols;
    planes.plane1 = first;
    planes.plane2 = second;
    planes.plane3 = third;
    return 0;
}

template <class Planes>
int ClearPlanes(Planes& planes)
{
    FreeBlock(planes.plane1);
    FreeBlock(planes.plane2);
    FreeBlock(planes.plane3);
    planes.rows = 0;
    planes.cols = 0;
    return 1;
}

// The planes that own a block from the global allocator (float, double).
template <class Matrix>
int CreateOwnedPlane(Matrix& matrix, int rows, int cols)
{
    using Element = std::remove_pointer_t<decltype(matrix.data)>;
    delete[] matrix.data;
    matrix.data = nullptr;
    matrix.owned = false;
    matrix.rows = rows;
    matrix.cols = cols;
    matrix.data = NewBlock<Element>(rows, cols);
    matrix.owned = true;
    return 1;
}

template <class Matrix>
int ResetPlane(Matrix& matrix)
{
    if (matrix.data)
        std::memset(matrix.data, 0, static_cast<size_t>(BlockBytes(matrix.rows, matrix.cols, sizeof(*matrix.data))));
    return 1;
}

}  // namespace gravimund

namespace gravimund {

// The vectors of doubles and ints: release, store the size, allocate (none for size ≤ 0).
template <class Vector>
void CreateVector(Vector& vector, int size)
{
    using Element = std::remove_pointer_t<decltype(vector.data)>;
    delete[] vector.data;
    vector.data = nullptr;
    vector.size = size;
    if (size > 0)
        vector.data = NewBlock<Element>(1, size);
}

// A deep copy of the other vector's size and elements; nothing for the vector itself.
template <class Vector>
void CopyVector(Vector& vector, const Vector& other)
{
    if (&vector == &other)
        return;
    CreateVector(vector, other.size);
    for (int i = 0; i < vector.size; ++i)
        vector.data[i] = other.data[i];
}

}  // namespace gravimund
