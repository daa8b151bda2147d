#pragma once

// Makes every CXraMappedBuffer of the process come out empty, as a refused
// mapping does, so that tests reach the callers' recovery.
void XraSetMappingRefusedForTesting(bool refused);
