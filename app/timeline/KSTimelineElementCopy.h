#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Carries a track object's attributes over to its copy through the project
// file: write() puts the source's element into memory, and at each start
// tag of that name in it read() gets the reader to apply it to the copy.
template <class Write, class Read>
void KSCopyThroughElement(QLatin1String name, Write write, Read read)
{
    QByteArray element;
    QXmlStreamWriter writer(&element);
    write(writer);
    QXmlStreamReader reader(element);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == name)
            read(reader);
    }
}
