#pragma once

// The process-wide pool of timer ids, shared by every thread without a lock.
// Ids are 1 to 16777214; a released id is the next one handed out.

// Returns a free id, or 0 when all ids are in use.
int EkAllocateTimerId();
void EkReleaseTimerId(int id);
