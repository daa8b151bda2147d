#pragma once

// Clamping of (position, length) requests shared by the string and byte-array
// containers.
struct CEkContainerImplHelper {
    enum CutResult { Null = 0, Empty = 1, Full = 2, Subset = 3 };

    // A negative length means "to the end"; a negative position shortens the
    // length by as much.
    static CutResult mid(int originalLength, int* position, int* length)
    {
        int& pos = *position;
        int& len = *length;
        if (pos > originalLength)
            return Null;
        if (pos < 0) {
            if (len < 0 || len + pos >= originalLength)
                return Full;
            if (len + pos <= 0)
                return Null;
            len += pos;
            pos = 0;
        }
        else if (unsigned(len) > unsigned(originalLength - pos)) {
            len = originalLength - pos;
        }
        if (pos == 0 && len == originalLength)
            return Full;
        return len > 0 ? Subset : Empty;
    }
};
