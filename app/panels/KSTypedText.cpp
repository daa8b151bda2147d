/*
 * Reads a text edit's raw document text and turns its frame, paragraph and line marks into line
 * feeds.
 */
#include "app/panels/KSTypedText.h"

#include <QTextDocument>
#include <QTextEdit>

QString KSTypedText(const QTextEdit* edit)
{
    QString text = edit->document()->toRawText();
    // One character replaces one, so the positions in the text stay the same.
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0xfdd0: // frame start
        case 0xfdd1: // frame end
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
            c = QLatin1Char('\n');
            break;
        default:
            break;
        }
    }
    return text;
}
