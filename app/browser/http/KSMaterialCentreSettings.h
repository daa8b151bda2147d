#pragma once

#include <QString>

// Where the material centre is and how to log in to it, from the settings
// file "materialcentre.ini" in the application's config location. Without a
// base address the client stays idle.
struct SKSMaterialCentreSettings {
    QString baseAddress;
    QString loginName;
    QString password;
    QString passwordKey;
    QString appId;
    int timeoutMs = 0;

    static SKSMaterialCentreSettings load();
    static QString filePath();
    bool hasServer() const { return !baseAddress.isEmpty(); }
};
