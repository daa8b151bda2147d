#include "engine/streaming/source/EkVideoSourcePreloader.h"

// Clips open their readers when they start until the preloader lands.
CEkVideoSourcePreloader::CEkVideoSourcePreloader(CEkStreamingVideoSource* source) : m_source(source)
{
}
CEkVideoSourcePreloader::~CEkVideoSourcePreloader() = default;
void CEkVideoSourcePreloader::consume(uint32_t, int64_t) {}
void CEkVideoSourcePreloader::plan(CEkStreamingTimeline*, uint32_t, int64_t, bool) {}
void CEkVideoSourcePreloader::cancel() {}
