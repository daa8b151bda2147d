#pragma once

#include <QLatin1String>
#include <QXmlStreamReader>

class CKSFilter;

// The walk every reading routine of the project file makes: tokens up to the
// end tag of the element it reads, handing each start tag to the routine,
// which either reads it, skips it whole or lets the walk go on inside it.
// Malformed XML ends the walk.
template <class OnStart>
void KSReadUntilEndOf(QXmlStreamReader& reader, QLatin1String endTag, OnStart onStart)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == endTag)
            return;
        if (reader.isStartElement())
            onStart();
    }
}

// The six region settings every video effect element may carry, each
// applied when present.
void KSApplyFxRegionSettings(const QXmlStreamAttributes& attributes, CKSFilter* filter);
