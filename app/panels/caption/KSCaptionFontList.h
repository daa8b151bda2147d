#pragma once

#include <QMap>
#include <QString>

class QComboBox;

// The font packages every caption page and the compound caption panel offer:
// package name to a font file path relative to the application directory,
// in code-unit order of the names ("System", with an empty path, among
// them). Entries are added or replaced, never removed, and kept for the life
// of the program. GUI thread only.
class CKSCaptionFontList {
public:
    static const QMap<QString, QString>& entries();
    // Puts "System" in the list, then reads "/Font/Fontinfo.json" under the
    // application directory: an array of objects whose string members
    // "packageName" and "packagePath" become entries. A file that is
    // missing or not JSON, and members of other types, add nothing more.
    static void load();
    // The folder the font paths are relative to: the editor's own folder
    // unless set (tests read lists of their own).
    static QString applicationDirectory();
    static void setApplicationDirectory(const QString& directory);
    // Registers each listed font file with the engine and fills the combo
    // with one item per name, whose data is the family the engine registered
    // (empty when it could not, as for "System"); answers name to family.
    static QMap<QString, QString> fillFontCombo(QComboBox* combo);
    // The first name, in name order, that maps to the family; empty when
    // none does (exact, case-sensitive).
    static QString nameOfFamily(const QMap<QString, QString>& familyByName, const QString& family);
};
