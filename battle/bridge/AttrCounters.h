#pragma once

#include <algorithm>

// Small counters of the attribute vocabulary, plain values copied on assignment.

// A value kept between a minimum and a maximum; it starts at the maximum.
struct AttrMinMax {
    int min = 0;
    int max = 0;
    int var = 0;

    AttrMinMax(int max, int min) : min(min), max(max), var(max) {}
    AttrMinMax operator+(int y) const { return With(var + y); }
    AttrMinMax operator-(int y) const { return With(var - y); }
    bool operator>(int y) const { return var > y; }
    bool operator<(int y) const { return var < y; }

private:
    AttrMinMax With(int value) const {
        AttrMinMax copy = *this;
        copy.var = std::clamp(value, min, std::max(min, max));
        return copy;
    }
};

// A count that runs down to 0; a negative start means unlimited.
struct AttrDecre {
    int var = 0;
    int initVar = 0;

    explicit AttrDecre(int var) : var(var), initVar(var) {}
    AttrDecre operator-(int y) const {
        AttrDecre copy = *this;
        copy.var = std::max(var - y, 0);
        return copy;
    }
    bool Check() const { return initVar < 0 || (initVar != 0 && var > 0); }
};

// A value below a limit; a negative limit means unlimited.
template <typename T> struct AttrCompar {
    T var{};
    T comparVar{};

    AttrCompar(T var, T comparVar) : var(var), comparVar(comparVar) {}
    bool Check() const { return comparVar < T{} || var < comparVar; }
};
using AttrComparInt = AttrCompar<int>;
using AttrComparFloat = AttrCompar<float>;
