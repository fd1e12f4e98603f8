#pragma once

#include <cstddef>

// Whether every length in a Jet property block (the "KKD" or "MR2" data of the
// catalogue) stays inside the block and moves the reading on. mdbtools reads a block
// only when it does.
bool JetPropertiesFit(const unsigned char *block, size_t length);
