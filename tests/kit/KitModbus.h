#pragma once
// Tables of requests in the kit's Modbus master tests.
extern "C" {
#include "modbus_frame.h"
}

#include <vector>

// A read, or a write whose result is read back.
struct RequestCase {
    const char* what;
    int function;
    int address;
    std::vector<int> values;    // what is read, or written and read back; none: the request fails
};

// The read that shows what a function wrote (a read shows itself).
inline int ReadBack(int function)
{
    return function == MB_WRITE_MULTIPLE_COILS      ? MB_READ_COILS
           : function == MB_WRITE_MULTIPLE_REGISTERS ? MB_READ_HOLDING_REGISTERS
                                                     : function;
}

// Coil values as a request carries them: 8 a byte, lowest bit first.
inline std::vector<BYTE> PackedBits(const std::vector<int>& values)
{
    std::vector<BYTE> bits((values.size() + 7) / 8 + 1, 0);
    for (size_t i = 0; i < values.size(); ++i)
        bits[i / 8] |= BYTE(values[i] << (i % 8));
    return bits;
}
