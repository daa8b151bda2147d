/*
 * Splits the text into tokens by the first character of each and records only kinds and positions,
 * leaving the meaning of words and signs to the parser. Tokens found before an error stay in the
 * list.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard/EkExpressionCompiler.h"

#include <cctype>
#include <cstring>

bool EkExprTokenize(const CEkByteArray& text, std::vector<SEkExprToken>& tokens)
{
    const int size = text.size();
    const char* data = text.constData();
    int i = 0;
    while (i < size) {
        // The ctype functions are undefined for negative char values, hence the unsigned type.
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        SEkExprToken token;
        token.start = i;
        if (std::isalpha(c) || c == '_') {
            bool onlyUnderscores = true;
            while (i < size &&
                   (std::isalnum(static_cast<unsigned char>(data[i])) || data[i] == '_')) {
                onlyUnderscores = onlyUnderscores && data[i] == '_';
                ++i;
            }
            // A name such as "_a" passes, "__" does not.
            if (onlyUnderscores) {
                ekWarning("Expression: Identifier with only underscore is illegal!");
                return false;
            }
            token.kind = SEkExprToken::Identifier;
        }
        else if (std::isdigit(c) || c == '.') {
            // No exponent is read: 1e5 gives the number 1 and then the identifier e5, two operands
            // in a row, which the parser refuses.
            bool seenPoint = false;
            while (i < size &&
                   (std::isdigit(static_cast<unsigned char>(data[i])) || data[i] == '.')) {
                if (data[i] == '.') {
                    if (seenPoint) {
                        ekWarning("Expression: Found more than one decimal point in a number!");
                        return false;
                    }
                    seenPoint = true;
                }
                ++i;
            }
            token.kind = SEkExprToken::Number;
        }
        else if (c != '\0' && std::strchr("()*+,-/", c)) {
            // The search string's terminating zero would match too, hence the separate test for a
            // zero character above.
            ++i;
            token.kind = SEkExprToken::Punctuation;
        }
        else {
            ekWarning("Expression: Invalid character %c", c);
            return false;
        }
        token.end = i;
        tokens.push_back(token);
    }
    return true;
}
