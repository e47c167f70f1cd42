// velmaris_fontgen --table <Fonts.ini> --faces <folder> --out <folder>: renders
// every panel font of the font table from the TrueType files in the faces
// folder into C sources of the kit, with the header that names them. Run by
// the build; the output depends on nothing but the table and the faces, and a
// file whose text is unchanged is not written again.
#include "FontSource.h"
#include "ToolSupport.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace {

const char* const kUsage = "usage: velmaris_fontgen --table <Fonts.ini> --faces <folder> --out <folder>";

struct TArguments {
    std::string Table;
    std::string Faces;
    std::string Out;
};

TArguments parseArguments(const std::vector<std::string>& args)
{
    TArguments result;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string* target = args[i] == "--table" ? &result.Table
                              : args[i] == "--faces" ? &result.Faces
                              : args[i] == "--out"   ? &result.Out
                                                     : nullptr;
        if (!target || i + 1 == args.size())
            throw Tool::TToolError("unknown or incomplete argument \"" + args[i] + "\"\n" + kUsage, Tool::kExitUsage);
        *target = args[++i];
    }
    if (result.Table.empty() || result.Faces.empty() || result.Out.empty())
        throw Tool::TToolError(std::string("the table, the faces and the output folder are needed\n") + kUsage,
                               Tool::kExitUsage);
    return result;
}

void writeIfChanged(const std::string& fileName, const std::string& text)
{
    struct stat info {};
    if (::stat(fileName.c_str(), &info) == 0 && size_t(info.st_size) == text.size()) {
        const Tool::TBytes old = Tool::ReadWholeFile(fileName);
        if (std::string(old.begin(), old.end()) == text)
            return;
    }
    // Build output: written through a temporary file, but not synced to disk.
    const std::string temporary = fileName + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out || std::rename(temporary.c_str(), fileName.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw Tool::TToolError("cannot write " + fileName);
    }
}

int run(const std::vector<std::string>& args)
{
    const TArguments arguments = parseArguments(args);
    const Tool::TBytes tableBytes = Tool::ReadWholeFile(arguments.Table);
    const TFontPlan plan = PlanPanelFonts(TIniText(std::string(tableBytes.begin(), tableBytes.end())));
    if (::mkdir(arguments.Out.c_str(), 0777) != 0 && errno != EEXIST)
        throw Tool::TToolError("cannot create the folder " + arguments.Out);
    for (const TPanelFont& font : plan.Fonts) {
        const TBitmapFont bitmap = RenderPanelFont(font, arguments.Faces + "/" + font.Face);
        writeIfChanged(arguments.Out + "/" + FontSourceName(font), FontSourceText(font, bitmap));
    }
    writeIfChanged(arguments.Out + "/" + kFontHeaderName, FontHeaderText(plan));
    writeIfChanged(arguments.Out + "/" + kFontNameListName, FontNameListText(plan));
    return 0;
}

} // namespace

int main(int argc, char** argv) { return Tool::RunTool("velmaris_fontgen", argc, argv, run); }
