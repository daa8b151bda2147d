#pragma once

class CEkString;

// The engine's interface language, "zh_CN" or "en_US", by which asset
// packages pick their translated texts. Determined once per process, at the
// first request, from the system's ordered list of interface languages.
CEkString EkUiLanguage();
// Computes the language and stores it as the engine-wide one.
void EkDetectUiLanguage();
// The interface language for the first entry of the system's list
// (language, optional script, optional region, separated by '-').
CEkString EkUiLanguageForLocaleName(const CEkString& name);
