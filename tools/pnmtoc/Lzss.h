#pragma once
// The compression of the panel image format: groups of a flag byte and up to
// eight items, the flag's bits from the most significant; a 0 bit is one
// literal byte, a 1 bit a reference of two bytes b0 b1 with
// length = (b0 & 0x0F) + 3 and offset = ((b0 >> 4) << 8 | b1) + 1, copying
// length bytes from offset bytes back in the output.
#include "ToolSupport.h"

Tool::TBytes LzssCompress(const Tool::TBytes& data);
