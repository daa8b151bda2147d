#pragma once

class CEkString;

// Extracts every entry of the ZIP file under the destination folder (made
// when missing). An archive holding a symbolic link is refused whole; entries
// that would leave the folder and encrypted entries are refused. False, with
// a critical line, on any failure.
bool EkExtractZipToDirectory(const CEkString& zipPath, const CEkString& destination);
