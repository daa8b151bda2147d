/*
 * Builds random JSON text by recursion: the object and array writers append to one string and ask
 * for values, and a value is a scalar or a further container until the depth limit. The choices
 * all come from one random engine, whose state carries over from one document to the next, so an
 * added or reordered draw changes the text that follows.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

// Deterministic generator of valid JSON documents (an object at the root) for
// comparisons with reference parsers, the corrupted-corpus test and benchmarks.
struct EkJsonGeneratorOptions {
    bool doubles = true;    // numbers with fractions and exponents
    bool astralKeys = true; // keys with characters above U+FFFF
    bool emptyContainers = true;
    bool randomSpace = true; // white space between tokens
    // With 5, the root object is depth 0 and a value reached at depth 5 is a scalar, so containers
    // nest five deep at most.
    int maxDepth = 5;
    // Must not be negative: itemCount() draws from this plus one.
    int maxItems = 8;
};

class EkJsonGenerator {
public:
    explicit EkJsonGenerator(uint32_t seed, EkJsonGeneratorOptions options = {})
        : m_random(seed), m_options(options)
    {
    }

    std::string document()
    {
        std::string out;
        object(out, 0);
        space(out);
        return out;
    }

    // {"items": [document, document, ...]} of at least the given size.
    std::string largeDocument(size_t bytes)
    {
        std::string out = "{\"items\": [";
        out.reserve(bytes + bytes / 8);
        // The size is checked between whole objects, so the result can overshoot by most of the
        // last one. A target of 11 bytes or fewer is met by the opening text and gives an empty
        // array.
        while (out.size() < bytes) {
            // Objects end in '}', so a trailing '[' means no item has been written yet.
            if (out.back() != '[')
                out += ",\n";
            object(out, 0);
        }
        out += "]}";
        return out;
    }

private:
    // Gives 0 to n - 1; n must be positive, or the remainder divides by zero.
    int below(int n) { return int(m_random() % uint32_t(n)); }

    void space(std::string& out)
    {
        // Three draws in four add nothing. With white space off no number is drawn, so the same
        // seed then gives other content as well.
        if (!m_options.randomSpace || below(4))
            return;
        static const char kSpaces[] = {' ', '\t', '\n', '\r'};
        for (int n = 1 + below(3); n; --n)
            out += kSpaces[below(4)];
    }

    int itemCount()
    {
        const int n = below(m_options.maxItems + 1);
        // Zero becomes one when empty containers are off, even if maxItems is 0.
        return n == 0 && !m_options.emptyContainers ? 1 : n;
    }

    void object(std::string& out, int depth)
    {
        out += '{';
        const int n = itemCount();
        for (int i = 0; i < n; ++i) {
            if (i)
                out += ',';
            space(out);
            // A numbered prefix keeps the keys of one object distinct.
            out += '"';
            out += std::to_string(i);
            out += '_';
            stringBody(out, true);
            out += '"';
            space(out);
            out += ':';
            space(out);
            value(out, depth + 1);
            space(out);
        }
        out += '}';
    }

    void array(std::string& out, int depth)
    {
        out += '[';
        const int n = itemCount();
        for (int i = 0; i < n; ++i) {
            if (i)
                out += ',';
            space(out);
            value(out, depth + 1);
            space(out);
        }
        out += ']';
    }

    void value(std::string& out, int depth)
    {
        // At the depth limit the draw ends at 5, which leaves out the container cases 6 and 7 and
        // so stops the recursion.
        switch (below(depth >= m_options.maxDepth ? 6 : 8)) {
        case 0:
            out += "null";
            break;
        case 1:
            out += below(2) ? "true" : "false";
            break;
        case 2:
        case 3:
            number(out);
            break;
        case 4:
        case 5:
            out += '"';
            stringBody(out, false);
            out += '"';
            break;
        case 6:
            array(out, depth);
            break;
        default:
            object(out, depth);
            break;
        }
    }

    void number(std::string& out)
    {
        char text[64];
        switch (below(m_options.doubles ? 6 : 3)) {
        case 0: // small integers, stored inline
            std::snprintf(text, sizeof text, "%d", below(2001) - 1000);
            break;
        case 1: // around the inline limit of 2^25
            // Spans 33554428 to 33554435, from four below 2^25 to three above, in both signs.
            std::snprintf(text, sizeof text, "%d", (below(2) ? -1 : 1) * (33554428 + below(8)));
            break;
        case 2: // large integers, exact in a double
            // A 31-bit value times 2^22 stays below 2^53.
            std::snprintf(text, sizeof text, "%lld",
                          (long long)(m_random() % (1ULL << 31) * (1ULL << 22)) *
                              (below(2) ? -1 : 1));
            break;
        case 3: // short fractions
            std::snprintf(text, sizeof text, "%.*f", 1 + below(6), (below(200000) - 100000) / 7.0);
            break;
        case 4: { // any finite double, with every digit
            double d;
            // JSON has no form for infinity or NaN; either minus itself is NaN, so the draw
            // repeats.
            do {
                const uint64_t bits = (uint64_t(m_random()) << 32) | m_random();
                std::memcpy(&d, &bits, sizeof d);
            } while (!(d - d == 0));
            std::snprintf(text, sizeof text, "%.17g", d);
            break;
        }
        default: // exponents in both cases, with and without signs
            // The largest is 9.999e299, within a double's range. A single digit before the point
            // avoids leading zeros, which JSON forbids.
            std::snprintf(text, sizeof text, "%d.%d%c%s%d", below(10), below(1000),
                          below(2) ? 'e' : 'E', below(2) ? "-" : (below(2) ? "+" : ""), below(300));
            break;
        }
        out += text;
    }

    void stringBody(std::string& out, bool key)
    {
        // Counts pieces, not bytes: 0 to 11 for three strings in four, 0 to 79 for the rest.
        const int n = below(4) ? below(12) : below(80);
        for (int i = 0; i < n; ++i) {
            switch (below(12)) {
            case 0: {
                static const char* const kEscapes[] = {"\\n",     "\\\"",    "\\\\",    "\\/",
                                                       "\\t",     "\\b",     "\\f",     "\\r",
                                                       "\\u0001", "\\u001f", "\\u00e9", "\\u20AC"};
                out += kEscapes[below(12)];
                break;
            }
            case 1:
                out += "\xC3\xA9"; // é, fits Latin-1
                break;
            case 2:
                out += "\xE2\x82\xAC"; // €
                break;
            case 3:
                out += "\xE4\xB8\xAD"; // a CJK character
                break;
            case 4:
                // Raw UTF-8 and the escaped surrogate pair decode to the same character. A key
                // with astralKeys off gets nothing for this piece.
                if (!key || m_options.astralKeys)
                    out += below(2) ? "\xF0\x9F\x98\x80" : "\\ud83d\\ude00"; // U+1F600
                break;
            case 5:
                out += "\xEF\xBF\xBD"; // U+FFFD: its unit sorts above every surrogate
                break;
            case 6:
                // JSON lets DEL stand unescaped; control characters below U+0020 may not.
                out += char(0x7F);
                break;
            default:
                out += char('a' + below(26));
                break;
            }
        }
    }

    std::mt19937 m_random;
    EkJsonGeneratorOptions m_options;
};
