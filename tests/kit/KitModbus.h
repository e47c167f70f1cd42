#pragma once
// Tables of requests in the kit's Modbus master and slave tests.
#include "KitProcess.h"

extern "C" {
#include "modbus_frame.h"
}

#include <functional>

#include <string>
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

//-----------------------------------------------------------------------------
// The kit's slaves polled by a master script (modbus_client.py,
// modbus_serial_client.py): an operation and the line it prints.
//-----------------------------------------------------------------------------
struct SlaveCase {
    std::string operation;
    std::string answer;     // none for a change of unit, which prints nothing
};

// What every slave answers alike, registered with 32 coils (0, 2, 5 and 31
// on) and 16 registers (100 + address) from address 0: every function code,
// writes read back, and the addresses and counts it refuses.
inline std::vector<SlaveCase> EveryFunctionCases()
{
    return {
        {"rc:0:8", "1 0 1 0 0 1 0 0"},
        {"rd:29:3", "0 0 1"},
        {"rh:14:2", "114 115"},
        {"ri:0:3", "100 101 102"},
        {"wc:1:1", "ok"},
        {"rc:0:3", "1 1 1"},
        {"wc:2:0", "ok"},
        {"rd:0:3", "1 1 0"},
        {"wr:3:65535", "ok"},
        {"rh:3:1", "65535"},
        {"wcs:8:1,1,0,1,0,0,0,0,1", "ok"},
        {"rc:8:9", "1 1 0 1 0 0 0 0 1"},
        {"wrs:10:7,8,9", "ok"},
        {"ri:10:3", "7 8 9"},
        {"rc:30:3", "exception 2"},
        {"rh:16:1", "exception 2"},
        {"wr:16:1", "exception 2"},
        {"wcs:31:1,1", "exception 2"},
        {"rh:0:126", "exception 3"},
    };
}

inline bool IsUnitChange(const std::string& operation) { return operation.rfind("unit:", 0) == 0; }

inline std::vector<std::string> Operations(const std::vector<SlaveCase>& cases)
{
    std::vector<std::string> operations;
    for (const SlaveCase& c : cases)
        operations.push_back(c.operation);
    return operations;
}

// Each operation that prints with the script's line for it ("(none)" past
// its last), for a failure to show both.
inline std::vector<std::string> Answers(const std::vector<std::string>& operations,
                                        const std::vector<std::string>& lines)
{
    std::vector<std::string> answers;
    size_t line = 0;
    for (const std::string& operation : operations)
        if (!IsUnitChange(operation))
            answers.push_back(operation + " -> " + (line < lines.size() ? lines[line++] : "(none)"));
    return answers;
}

// What Answers gives when the script prints the cases' answers.
inline std::vector<std::string> Expected(const std::vector<SlaveCase>& cases)
{
    std::vector<std::string> lines;
    for (const SlaveCase& c : cases)
        if (!IsUnitChange(c.operation))
            lines.push_back(c.answer);
    return Answers(Operations(cases), lines);
}

//-----------------------------------------------------------------------------
// The kit's slaves polled by mbpoll, registered as for EveryFunctionCases.
//-----------------------------------------------------------------------------
struct MbpollCase {
    const char* what;
    std::vector<std::string> options, values;
    std::vector<int> read;      // read back (empty: a write or a refusal)
    const char* text;           // what mbpoll prints besides
};

// Runs mbpoll on every table through poll (the request's options and the
// values a write sends; it answers mbpoll's output) and checks the writes in
// the slave's buffers. Answers what went wrong: nothing when all went well.
inline std::vector<std::string> MbpollFailures(
    const std::function<std::string(const std::vector<std::string>&, const std::vector<std::string>&)>& poll,
    const BYTE* bits, const WORD* words)
{
    const MbpollCase cases[] = {
        {"coils", {"-t", "0", "-r", "0", "-c", "6"}, {}, {1, 0, 1, 0, 0, 1}, ""},
        {"discrete inputs", {"-t", "1", "-r", "30", "-c", "2"}, {}, {0, 1}, ""},
        {"input registers", {"-t", "3", "-r", "2", "-c", "3"}, {}, {102, 103, 104}, ""},
        {"holding registers", {"-t", "4", "-r", "14", "-c", "2"}, {}, {114, 115}, ""},
        {"write registers", {"-t", "4", "-r", "6"}, {"600", "700"}, {}, "Written 2 references"},
        {"read them back", {"-t", "4", "-r", "6", "-c", "2"}, {}, {600, 700}, ""},
        {"write a coil", {"-t", "0", "-r", "20"}, {"1"}, {}, "Written 1 references"},
        {"write coils", {"-t", "0", "-r", "24"}, {"1", "0", "1"}, {}, "Written 3 references"},
        {"read them back", {"-t", "0", "-r", "20", "-c", "8"}, {}, {1, 0, 0, 0, 1, 0, 1, 0}, ""},
        {"past the registers", {"-t", "4", "-r", "15", "-c", "2"}, {}, {}, "Illegal data address"},
        {"past the coils", {"-t", "0", "-r", "32"}, {"1"}, {}, "Illegal data address"},
    };
    std::vector<std::string> failures;
    for (const MbpollCase& c : cases) {
        std::string output = poll(c.options, c.values);
        if (MbpollValues(output) != c.read || output.find(c.text) == std::string::npos)
            failures.push_back(std::string(c.what) + ":\n" + output);
    }
    if (words[6] != 600 || words[7] != 700)
        failures.push_back("registers 6 and 7 hold " + std::to_string(words[6]) + ", " + std::to_string(words[7]));
    if (bits[2] != 0x10 || bits[3] != (0x80 | 0x01 | 0x04))
        failures.push_back("coils 16 to 31 are not 20, 24, 26 and 31 alone");
    return failures;
}
