#pragma once
// Reads a value out of an object's bytes at a byte offset, so tests can check where fields lie
// without offsetof (which polymorphic classes do not support cleanly).
#include <cstddef>
#include <cstring>

template <class Value, class Object>
Value ReadAt(const Object& object, size_t offset)
{
    Value value;
    std::memcpy(&value, reinterpret_cast<const char*>(&object) + offset, sizeof(Value));
    return value;
}
