#pragma once

#include "engine/core/text/EkString.h"

#include <deque>

// An ordered sequence of strings, appended at the back and read in order.
class CEkStringList : public std::deque<CEkString> {
public:
    using std::deque<CEkString>::deque;

    CEkStringList& append(const CEkString& string)
    {
        push_back(string);
        return *this;
    }
    CEkStringList& operator<<(const CEkString& string) { return append(string); }
};
