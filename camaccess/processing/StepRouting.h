#pragma once

#include <cstdint>
#include <span>

namespace vyk::lumbrix {

// Result kinds of compiled steps, as the routing reads them: 1 one plane from a defect or raw
// matrix step, 2 one plane of two fields or 8 bits, 3 one plane of one field, 4 three planes
// from the colour interpolation, 5 three planes from a colour operation, 6 bitmap from one
// plane, 7 bitmap from three planes, 8 a step that needs a buffer other than its source, 9 a
// step whose result must stay in the output; 0 a step without a kind.
//
// Buffers: 1 the input, 2 the output, 3 and 4 one-plane work buffers, 5 and 6 three-plane work
// buffers. routing[0] is where the run starts, routing[i + 1] the buffer that step i writes; it
// has room for kinds.size() + 1 entries. 0, or 1 when the list cannot be routed.
std::int32_t RouteSteps(std::span<const std::int32_t> kinds, bool inPlace, std::span<std::int32_t> routing);

// The buffers of the raw-side steps (the first `raw` steps) before an interpolation; 0 or 1.
std::int32_t RouteRawSteps(std::span<const std::int32_t> kinds, std::int32_t raw, std::int32_t interpolations,
                           bool inPlace, std::span<std::int32_t> routing);

}  // namespace vyk::lumbrix
