#pragma once
// The registration tables of the demosaicing lines: each row makes the object of one number of
// its line. A line serves exactly the numbers its table lists; a later variant joins its line by
// adding a row.
#include <memory>
#include <span>

class BMFarbinterpolation000;
class BMFarbinterpolationD000;
class BMFarbinterpolationG000;

namespace gravimund {

template <class Base>
struct ZaleqLineRow {
    int number;
    std::unique_ptr<Base> (*make)();
};

template <class Variant, class Base>
std::unique_ptr<Base> MakeVariant()
{
    return std::make_unique<Variant>();
}

std::span<const ZaleqLineRow<BMFarbinterpolation000>> Line000Rows();
std::span<const ZaleqLineRow<BMFarbinterpolationD000>> LineDRows();
std::span<const ZaleqLineRow<BMFarbinterpolationG000>> LineGRows();

// The object of that number; null when the table has no row for it. Allocation failures pass
// as std::bad_alloc.
template <class Base>
std::unique_ptr<Base> MakeLineObject(std::span<const ZaleqLineRow<Base>> rows, int number)
{
    for (const ZaleqLineRow<Base>& row : rows) {
        if (row.number == number)
            return row.make();
    }
    return nullptr;
}

}  // namespace gravimund
