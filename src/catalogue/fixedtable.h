// A table of records indexed from 1 whose every access is range-checked.
#pragma once

#include <stdexcept>
#include <string>

namespace linkfold {

// Slots 1..N. An index outside them is a programming error and never passes
// silently: it throws std::out_of_range, which the window's error guard reports.
template <class T, int N>
class FixedTable {
public:
    static constexpr int Slots = N;

    T& operator[](int slot) { return records_[Check(slot)]; }
    const T& operator[](int slot) const { return records_[Check(slot)]; }

private:
    static int Check(int slot)
    {
        if (slot < 1 || slot > N)
            throw std::out_of_range("table slot " + std::to_string(slot) + " is outside 1.." + std::to_string(N));
        return slot - 1;
    }
    T records_[N] = {};
};

}  // namespace linkfold
