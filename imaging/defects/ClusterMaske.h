#pragma once
// Cluster masks: allocation in the subsystem's way (a block that cannot be had raises the
// integer 2, never std::bad_alloc) and the box sizes that own none.
#include <cstddef>
#include <memory>

class ClusterDefekt;

namespace gravimund::defects {

// height x width bytes, or 0 when either is below 1.
std::size_t MaskBytes(int height, int width);
// A mask of MaskBytes(height, width) bytes set to fill, or null for an empty box.
std::unique_ptr<unsigned char[]> NewMask(int height, int width, unsigned char fill);
// A cluster over the given box whose mask row r is read from image + r x stride (non-zero bytes
// become 1; a null image gives a clear mask).
ClusterDefekt ClusterFromImage(int firstRow, int firstColumn, int height, int width, const unsigned char* image,
                               std::ptrdiff_t stride);

}  // namespace gravimund::defects
