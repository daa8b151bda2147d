#pragma once

class CEkString;
struct SEkARSceneFrameState;

// Writes the first face's 2-D landmarks and 3-D vertices, one number a line,
// to the landmark file. The text goes to a temporary file beside it that
// replaces the file only once it is written whole; a failure is logged with
// the path and leaves the old file. Nothing without a face. True when written.
bool EkARSceneWriteFaceData(const CEkString& path, const SEkARSceneFrameState& state);
