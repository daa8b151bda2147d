/*
 * Builds random but well-formed storyboard documents for the tests that rewrite descriptions. Each
 * call to next() writes one document, drawing every choice from one generator, so later documents
 * depend on how many draws came before. Values may be nonsense, such as limits of int, empty text
 * or broken constraints, but the markup around them must stay valid XML.
 */
#pragma once

#include <random>
#include <string>

// Caption and sticker descriptions made up from a seed: the elements and
// attributes the rewriting passes act on, with constraints, times and
// values that need escaping, comments, CDATA, namespaces and whitespace.
class EkDescriptionCorpus {
public:
    explicit EkDescriptionCorpus(unsigned seed) : m_rng(seed) {}

    std::string next()
    {
        std::string out;
        // An XML declaration is allowed only at the very start of a document, so it has to come
        // before the comment.
        if (pick(2))
            out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
        if (pick(3) == 0)
            out += "<!-- made up -->\n";
        // The x prefix is declared on the root because x:other and x:extra use it further down;
        // without it they would be namespace errors.
        out += "<storyboard sceneWidth=\"" + number() + "\" xmlns:x=\"urn:x\"" +
               (pick(2) ? " stickerWidth=\"12\"" : "") + ">";
        element(out, 0);
        out += "</storyboard>";
        return out;
    }

private:
    // Returns 0 to n - 1, so n must be at least 1. The standard fixes the output of mt19937 but
    // not that of the distribution, so a seed may give other documents with another standard
    // library.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    std::string number()
    {
        static const char* const numbers[] = {
            "0", "1", "-101", "500", "1001", "2147483647", "-2147483648", "12.5", "x", "", "1e9"};
        // The argument has to match the length of the table, here and at the other picks from
        // tables.
        return numbers[pick(11)];
    }

    std::string constraint(bool four)
    {
        static const char* const captions[] = {"cl", "cr + 10", "cw * 0.5", "ccw / ch", "2^", ""};
        static const char* const stickers[] = {"sl", "sr+10", "sw*0.5", "shc-5", "sx", ""};
        // All terms of a list come from one family of names, although it may not be the family
        // that the attribute's name suggests.
        const char* const* terms = pick(2) ? captions : stickers;
        std::string text = terms[pick(6)];
        for (int i = 1; four && i < 4; ++i)
            text += std::string(":") + terms[pick(6)];
        return text;
    }

    // Each attribute name is written at most once per element, since a repeated one would make the
    // document ill-formed.
    std::string attributes(const std::string& name)
    {
        std::string out;
        static const char* const texts[] = {"a &amp; b",         "&lt;tag&gt;", "&quot;q&quot;",
                                            "\xc3\xa9t\xc3\xa9", "tab\there",   "line&#10;end"};
        if (name == "effect") {
            out += pick(2) ? " name=\"transform\"" : " name=\"blur\"";
            if (pick(2))
                out += " hasConstraint=\"" + std::string(pick(2) ? "1" : "0") + "\"";
        }
        if (name == "track" || name == "trackGroup") {
            static const char* const modes[] = {"changeDuration", "translation", "noChange", "x"};
            out += std::string(" timeAmendmentMode=\"") + modes[pick(4)] + "\"";
        }
        if (name == "track" || name == "param" || name == "key") {
            // A track gets four terms joined by colons, a param or key just one.
            const bool four = name == "track";
            out += (pick(2) ? " captionConstraint=\"" : " stickerConstraint=\"") +
                   constraint(four) + "\"";
        }
        if (pick(2))
            out += " value=\"" + number() + "\"";
        out += " clipStart=\"" + number() + "\" clipDuration=\"" + number() + "\"";
        if (name == "trackGroup")
            out += " duration=\"" + number() + "\"";
        if (pick(2))
            out += std::string(" text=\"") + texts[pick(6)] + "\"";
        if (pick(4) == 0)
            out += " x:extra=\"1\"";
        return out;
    }

    void element(std::string& out, int depth)
    {
        static const char* const names[] = {"track", "textTrack", "trackGroup", "effect",
                                            "param", "key",       "animation",  "x:other"};
        // Calls at depth 0 to 4 may write up to three children each and deeper ones write none, so
        // nesting ends at five levels below the root.
        const int children = depth > 4 ? 0 : pick(4);
        for (int i = 0; i < children; ++i) {
            const std::string name = names[pick(8)];
            out += pick(2) ? "\n\t" : "";
            out += "<" + name + attributes(name);
            if (pick(3) == 0) {
                out += "/>";
                continue;
            }
            out += ">";
            // The bare angle brackets and ampersand are legal only inside CDATA; plain text has to
            // use the entity.
            if (pick(4) == 0)
                out += pick(2) ? "<![CDATA[<raw> & text]]>" : "some &amp; text";
            if (pick(5) == 0)
                out += "<!-- comment --><?pi data?>";
            element(out, depth + 1);
            out += "</" + name + ">";
        }
    }

    std::mt19937 m_rng;
};
