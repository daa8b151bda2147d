#pragma once

// Names of the entry points of the shared function table, in table order.
constexpr int kEkOpenGLTableASize = 144;
constexpr int kEkOpenGLTableBSize = 172;
extern const char* const kEkOpenGLTableANames[kEkOpenGLTableASize];
extern const char* const kEkOpenGLTableBNames[kEkOpenGLTableBSize];
