#pragma once
// Helpers of the development-variant tests: an 8-bit image that frees itself, a factory per
// variant class, the logged step names and the description lines.
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "imaging/base/C3I1Matrix.h"
#include "imaging/base/CTimeTable.h"

namespace development_test {

struct Rgb8 : C3I1Matrix {
    Rgb8(int r, int c, uint8_t value = 7)
    {
        Create(r, c);
        std::memset(data, value, static_cast<size_t>(r) * c * 3);
    }
    ~Rgb8() override { Clear(); }
    std::vector<uint8_t> Bytes(int perPixel = 3) const
    {
        return {data, data + static_cast<size_t>(rows) * cols * perPixel};
    }
    const uint8_t* Pixel(int r, int c) const { return data + (static_cast<size_t>(r) * cols + c) * 3; }
    std::vector<uint8_t> At(int r, int c) const { return {Pixel(r, c), Pixel(r, c) + 3}; }
};

template <class Base>
using Factory = std::function<std::unique_ptr<Base>()>;

template <class Base, class T>
Factory<Base> Make()
{
    return [] { return std::make_unique<T>(); };
}

// One factory per variant class, in the order given.
template <class Base, class... T>
std::vector<Factory<Base>> Factories()
{
    return {Make<Base, T>()...};
}

// Identity matrix, equal whites, black 0 and an identity tone table of max + 1 entries, handed to
// a variant that takes only the tone table from the data record.
struct Parameters {
    std::vector<int> ints{0, 255, 0};
    std::vector<double> doubles{1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<uint16_t> lut;

    explicit Parameters(int max = 255) : lut(static_cast<size_t>(max) + 1)
    {
        ints[1] = max;
        for (size_t i = 0; i < lut.size(); ++i)
            lut[i] = static_cast<uint16_t>(i);
    }
    template <class Variant>
    void HandTo(Variant& variant)
    {
        ASSERT_EQ(variant.SetParameterDaten(ints.data(), doubles.data()), 0);
        intptr_t record[4] = {0, 0, reinterpret_cast<intptr_t>(lut.data()), 0};
        ASSERT_EQ(variant.SetDaten(record), 0);
    }
};

// The step names of a run, checking that they are numbered from 0.
inline std::vector<std::string> Steps(const CTimeTable* table)
{
    std::vector<std::string> names;
    for (int i = 0; i < table->count; ++i) {
        if (table->stepNumbers[i] != i)
            names.emplace_back("step number " + std::to_string(table->stepNumbers[i]));
        names.emplace_back(table->names[i]);
    }
    return names;
}

// The description split at its newlines.
template <class Variant>
std::vector<std::string> Lines(Variant& variant)
{
    char text[2000];
    int length = 0;
    variant.GetBeschreibung(sizeof text, &length, text);
    std::vector<std::string> lines;
    const std::string all(text, static_cast<size_t>(length));
    for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(all.substr(start, end - start));
    return lines;
}

}  // namespace development_test
