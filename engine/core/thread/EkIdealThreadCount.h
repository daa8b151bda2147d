#pragma once

// The number of processors this process may run on (at least 1): pools sized
// by it fit the cores actually granted.
int EkGetIdealThreadCount();

// The decoder and encoder thread counts; nothing sets them, and their users
// read 0 as "use EkGetIdealThreadCount".
int EkGetDecoderThreadCountSetting();
int EkGetEncoderThreadCountSetting();
