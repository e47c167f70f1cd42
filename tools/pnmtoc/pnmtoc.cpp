// pnmtoc [-c] -f=<file>: a netpbm image (PBM, PGM or PPM) as a C fragment of
// the panel image format on standard output. The first line names the format
// ("1BPP_UNCOMP", "4BPP_COMP", ...); every further line holds decimal bytes,
// each followed by a comma, so that counting the commas counts the bytes.
// -c allows the compressed form (taken when it is smaller).
#include "PanelImage.h"
#include "PnmReader.h"

namespace {

constexpr size_t kBytesPerLine = 16;

struct TArguments {
    bool Compress = false;
    std::string File;
};

TArguments parseArguments(const std::vector<std::string>& args)
{
    TArguments result;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-c")
            result.Compress = true;
        else if (arg.rfind("-f=", 0) == 0)
            result.File = arg.substr(3);
        else if (arg == "-f" && i + 1 < args.size())
            result.File = args[++i];
        else
            throw Tool::TToolError("unknown argument \"" + arg + "\"\nusage: pnmtoc [-c] -f=<file>", Tool::kExitUsage);
    }
    if (result.File.empty())
        throw Tool::TToolError("no image file given\nusage: pnmtoc [-c] -f=<file>", Tool::kExitUsage);
    return result;
}

std::string fragmentText(const TPanelImage& image)
{
    std::string text = image.FormatName + "\n";
    for (size_t i = 0; i < image.Bytes.size(); ++i) {
        text += i % kBytesPerLine == 0 ? "    " : " ";
        text += std::to_string(image.Bytes[i]) + ",";
        if (i % kBytesPerLine == kBytesPerLine - 1 || i + 1 == image.Bytes.size())
            text += "\n";
    }
    return text;
}

int convert(const std::vector<std::string>& args)
{
    const TArguments arguments = parseArguments(args);
    const Tool::TBytes bytes = Tool::ReadWholeFile(arguments.File);
    TPanelImage image;
    try {
        const TPnmImage pnm = ReadPnm(bytes, kPanelImageMaxSide);
        image = EncodePanelImage(pnm, arguments.Compress);
    } catch (const Tool::TToolError& e) {
        throw Tool::TToolError(arguments.File + ": " + e.what(), e.ExitCode());
    }
    Tool::WriteStdout(fragmentText(image));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return Tool::RunTool("pnmtoc", argc, argv, convert);
}
