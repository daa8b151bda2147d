#include "engine/io/files/EkStandardLocations.h"

#include <QStandardPaths>

CEkString EkWritableLocation(int kind)
{
    static const QStandardPaths::StandardLocation locations[] = {
        QStandardPaths::DocumentsLocation, QStandardPaths::TempLocation,
        QStandardPaths::CacheLocation, QStandardPaths::GenericCacheLocation,
        QStandardPaths::AppDataLocation};
    if (kind < 0 || kind >= int(sizeof locations / sizeof locations[0]))
        return CEkString();
    return CEkString::fromQString(QStandardPaths::writableLocation(locations[kind]));
}
