// The order of both lists: ascending upper-case key, unsigned bytes, a text
// before every longer text that begins with it. Records with equal keys keep
// their order, and whole records change places.
#pragma once

#include <cstdint>
#include <utility>

#include "catalogue/shortstring.h"

namespace linkfold {

// Sorts slots 1..count of a table indexed from 1 by UpName: repeated full
// passes exchanging neighbours whose later record is strictly smaller, until
// a pass exchanges nothing.
template <class Table>
void ExchangeSortByUpName(Table& table, std::int32_t count)
{
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (std::int32_t i = 1; i <= count - 1; ++i) {
            if (TextLess(table[i + 1].UpName, table[i].UpName)) {
                std::swap(table[i], table[i + 1]);
                exchanged = true;
            }
        }
    }
}

} // namespace linkfold
