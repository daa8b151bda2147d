#pragma once

#include <QString>

// The recogniser's settings, from "speech.ini" in the application's config
// location: the application id given at login, and the language and accent
// of the sessions.
struct SKSSpeechSettings {
    QString appId;
    QString language;
    QString accent;

    static SKSSpeechSettings load();
    static QString filePath();

    QString loginParameters() const;
    QString sessionParameters() const;
};
