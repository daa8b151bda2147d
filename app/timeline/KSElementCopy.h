#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Carries an object's attributes over to its copy through the project
// file: write(writer) writes the object's element, and read(attributes)
// gets the attributes of the first start element of that name.
template <class Write, class Read>
void KSCopyThroughElement(QLatin1String name, Write write, Read read)
{
    QByteArray element;
    QXmlStreamWriter writer(&element);
    write(writer);
    QXmlStreamReader reader(element);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == name) {
            read(reader.attributes());
            return;
        }
    }
}
