#pragma once

#include "engine/storyboard/EkDescriptionCopier.h"

#include <vector>

// The fitting pass shared by caption and sticker descriptions: a "track"
// whose constraint gives four edges gets a new centre and size; a "param" or
// "key" gets a new value while inside a "transform" effect, once any
// "transform" effect of the document has declared "hasConstraint".
class CEkConstraintFitter : public CEkDescriptionCopier {
protected:
    explicit CEkConstraintFitter(const char* constraintAttribute)
        : m_constraintAttribute(constraintAttribute)
    {
    }

    // The left, right, bottom and top of a track's constraint; false keeps
    // the track as it is.
    virtual bool trackEdges(const CEkStringRef& constraint, float edges[4]) = 0;
    // The attributes of a "param" or "key" inside a constrained transform.
    virtual void writeConstrainedValue(const CEkXmlStreamAttributes& attributes,
                                       const CEkStringRef& constraint,
                                       CEkXmlStreamWriter& writer) = 0;

    void startElement(const CEkStringRef& name, const CEkXmlStreamAttributes& attributes,
                      CEkXmlStreamWriter& writer) override;
    void endElement(const CEkStringRef& name) override;

    const char* m_constraintAttribute;

private:
    bool m_insideTransform = false;
    // Stays set for the rest of the document once set.
    bool m_constrained = false;
};

// The parts of a ':'-separated constraint list, empty ones kept; false for
// an empty text or another number of parts.
bool EkSplitConstraintList(const CEkStringRef& text, int count, std::vector<CEkStringRef>& parts);

struct SEkRect;
// Both boxes of a fitting pass are at least one unit wide and high.
SEkRect EkNormalizeConstraintBox(const SEkRect& box);
