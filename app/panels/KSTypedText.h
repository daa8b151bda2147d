#pragma once

#include <QString>

class QTextEdit;

// The field's text as typed, with line feeds between its lines. Unlike
// QTextEdit::toPlainText it keeps no-break spaces, which a caption's
// wrapping honours.
QString KSTypedText(const QTextEdit* edit);
