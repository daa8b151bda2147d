#pragma once

#include "engine/core/text/EkString.h"
#include "tools/lutconv/format/EkLutFile.h"

#include <cstdint>

// One LUT file (".xslut") loaded at construction for the LUT effect. The bytes are read by the
// same code as the converter tool's; on top of it the reader refuses level values that are not
// finite and strictly increasing, since the effect's shaper divides by their differences.
// Failures are logged and leave the reader invalid with no partial table.
class CEkLutFileReader {
public:
    explicit CEkLutFileReader(const CEkString& path);

    bool isValid() const { return !m_lut.levels.empty(); }
    // N, the grid levels per axis (0 when invalid).
    uint32_t size() const { return uint32_t(m_lut.levels.size()); }
    bool is3D() const { return m_lut.is3D; }
    // The N input levels, or null when invalid.
    const float* levelValues() const { return isValid() ? m_lut.levels.data() : nullptr; }
    // 3 N^3 bytes for a 3D table (blue fastest, then green, then red), 3 N for curves.
    const uint8_t* data() const { return isValid() ? m_lut.entries.data() : nullptr; }
    const CEkString& path() const { return m_path; }

private:
    CEkString m_path;
    SEkLutFileData m_lut;
};
