// zapwrap <image.bin> <image.bix> <mode>: wraps a firmware image with a header
// and a checksum (docs/bix-format.md). Modes 0 and 1 wrap the program alone (1
// asks the panel to check the program at every start); mode 5 appends the
// picture data imgd.bin found beside the image.
#include "ToolSupport.h"

#include <array>
#include <limits>

namespace {

constexpr std::uint8_t kVersion = 1;
// The header has 16 bytes: "VX", the version, the mode, the program length and the picture length
// (both 32-bit), and then the CRC at offset 12.
constexpr size_t kHeaderSize = 16;
// The CRC covers the first 12 header bytes and everything after the header, never its own four
// bytes.
constexpr size_t kChecksummedHeader = 12;
const char* const kPictureFile = "imgd.bin";
const char* const kUsage = "usage: zapwrap <image.bin> <image.bix> <mode>  (mode 0, 1 or 5)";

// Only the exact texts "0", "1" and "5" are accepted; "00" or " 1" is refused.
std::uint8_t parseMode(const std::string& text)
{
    if (text == "0" || text == "1" || text == "5")
        return std::uint8_t(text[0] - '0');
    throw Tool::TToolError("unknown mode \"" + text + "\" (known modes: 0, 1, 5)", Tool::kExitUsage);
}

class TCrc32 {
public:
    // Fills the table for the reflected polynomial 0xEDB88320. Together with the start value
    // 0xFFFFFFFF and the final XOR, this gives the usual CRC-32 of zlib.
    TCrc32()
    {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            FTable[n] = c;
        }
    }
    void Add(const std::uint8_t* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            FValue = FTable[(FValue ^ data[i]) & 0xFF] ^ (FValue >> 8);
    }
    std::uint32_t Value() const { return FValue ^ 0xFFFFFFFFu; }

private:
    std::array<std::uint32_t, 256> FTable{};
    std::uint32_t FValue = 0xFFFFFFFFu;
};

// Least significant byte first: 0x00012345 is written as 45 23 01 00.
void putLong(Tool::TBytes& out, size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = std::uint8_t(value >> (8 * i));
}

// The header fields hold 32 bits, so a longer input is refused rather than cut short.
std::uint32_t checkedLength(const Tool::TBytes& bytes, const std::string& name)
{
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max())
        throw Tool::TToolError(name + " is larger than 4 GB");
    return static_cast<std::uint32_t>(bytes.size());
}

Tool::TBytes wrap(std::uint8_t mode, const Tool::TBytes& program, const Tool::TBytes& pictures, const std::string& name)
{
    Tool::TBytes out(kHeaderSize, 0);
    out[0] = 'V';
    out[1] = 'X';
    out[2] = kVersion;
    out[3] = mode;
    putLong(out, 4, checkedLength(program, name));
    putLong(out, 8, checkedLength(pictures, kPictureFile));
    out.insert(out.end(), program.begin(), program.end());
    out.insert(out.end(), pictures.begin(), pictures.end());
    TCrc32 crc;
    // The checksum is taken over two runs that skip the CRC field. It must be written last, after
    // both lengths and the payload are in place.
    crc.Add(out.data(), kChecksummedHeader);
    crc.Add(out.data() + kHeaderSize, out.size() - kHeaderSize);
    putLong(out, kChecksummedHeader, crc.Value());
    return out;
}

// Mode 5: the picture data that "make imgdbin" leaves beside the image.
Tool::TBytes readPictures(const std::string& image)
{
    try {
        return Tool::ReadWholeFile(Tool::FolderOf(image) + "/" + kPictureFile);
    } catch (const Tool::TToolError& e) {
        throw Tool::TToolError(std::string("mode 5 needs the picture data ") + kPictureFile + " beside the image; "
                               + e.what());
    }
}

int run(const std::vector<std::string>& args)
{
    if (args.size() != 3)
        throw Tool::TToolError(kUsage, Tool::kExitUsage);
    const std::string& image = args[0];
    // The mode is checked before any file is read, so a bad mode fails without file access.
    const std::uint8_t mode = parseMode(args[2]);
    const Tool::TBytes program = Tool::ReadWholeFile(image);
    if (program.empty())
        throw Tool::TToolError(image + " is empty");
    Tool::TBytes pictures;
    // Only mode 5 reads pictures; for modes 0 and 1 the picture length stays 0 and nothing is
    // appended.
    if (mode == 5)
        pictures = readPictures(image);
    Tool::WriteFileAtomic(args[1], wrap(mode, program, pictures, image));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return Tool::RunTool("zapwrap", argc, argv, run);
}
