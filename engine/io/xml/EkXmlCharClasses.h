#pragma once

// Name-character classes of XML 1.0 (second edition, Appendix B) over UTF-16
// units, used by the stream reader to check names.

bool EkXmlIsLetter(char16_t c);   // BaseChar or Ideographic
bool EkXmlIsNameChar(char16_t c); // Letter, Digit, ".", "-", "_", ":", CombiningChar, Extender
bool EkXmlIsNCName(const char16_t* s, int n);
bool EkXmlIsEncName(const char16_t* s, int n);
bool EkXmlIsPubidChar(char16_t c);
