#pragma once

#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard/EkStoryboardAttributes.h"

#include <algorithm>

// Reading helpers shared by the element readers of particle descriptions.

// From a start element: hands each child start element to onChild, which
// must consume it, and stops after the element's own end element. Malformed
// or truncated input ends the loop where the reader stops.
template <typename OnChild>
void EkReadParticleChildren(CEkXmlStreamReader& reader, OnChild onChild)
{
    while (!reader.atEnd()) {
        const CEkXmlStreamReader::TokenType token = reader.readNext();
        if (token == CEkXmlStreamReader::StartElement)
            onChild(reader.name());
        else if (token == CEkXmlStreamReader::EndElement || token == CEkXmlStreamReader::Invalid)
            return;
    }
}

// Degrees to radians with the description's single-precision factor.
constexpr float EkParticleDegreesToRadians = 0.017453292f;

inline float EkNonNegativeReal(const CEkStoryboardAttributes& attributes, const char* name)
{
    return std::max(0.0f, attributes.real(name));
}
