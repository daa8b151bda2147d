#pragma once

#include "engine/core/text/EkString.h"
#include "engine/core/text/EkStringToBool.h"
#include "engine/io/xml/EkXmlStreamReader.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

// Typed reads of the attributes of one storyboard element. Absent and
// empty values read as 0, false or empty; an attribute read "when present"
// counts only with a value.
class CEkStoryboardAttributes {
public:
    using Keywords = std::initializer_list<std::pair<const char*, int32_t>>;

    explicit CEkStoryboardAttributes(const CEkXmlStreamAttributes& attributes)
        : m_attributes(attributes)
    {
    }

    CEkStringRef value(const char* name) const { return m_attributes.value(CEkLatin1String(name)); }
    bool has(const char* name) const
    {
        const CEkStringRef text = value(name);
        return !text.isNull() && !text.isEmpty();
    }
    CEkString text(const char* name) const { return value(name).toString(); }
    int32_t integer(const char* name) const { return value(name).toInt(); }
    int32_t nonNegative(const char* name) const { return std::max(0, integer(name)); }
    float real(const char* name) const { return value(name).toFloat(); }
    double realDouble(const char* name) const { return value(name).toDouble(); }
    bool boolean(const char* name) const { return EkStringRefToBool(value(name)); }
    // The number of the attribute's keyword; fallback when absent or unknown.
    int32_t keyword(const char* name, Keywords keywords, int32_t fallback) const
    {
        return keywordOf(value(name), keywords, fallback);
    }
    static int32_t keywordOf(const CEkStringRef& text, Keywords keywords, int32_t fallback)
    {
        for (const auto& entry : keywords)
            if (CEkLatin1String(entry.first) == text)
                return entry.second;
        return fallback;
    }

    // Setters of a field only when the attribute is present.
    void readIf(const char* name, float& field) const
    {
        if (has(name))
            field = real(name);
    }
    void readIf(const char* name, int32_t& field, Keywords keywords) const
    {
        if (has(name))
            field = keyword(name, keywords, field);
    }

private:
    CEkXmlStreamAttributes m_attributes; // shares the reader's list
};
