// zapload: writes a firmware image to a panel, over Ethernet (magic packet,
// BOOTP, TFTP) or over a serial line (YMODEM). docs/download-protocol.md
// describes the protocols and the lines printed for the IDE.
#include "EthernetDownload.h"
#include "Progress.h"
#include "Ymodem.h"
#include "ZapOptions.h"

#include <csignal>

namespace {

void downloadOverSerial(const Zap::TZapOptions& options, const Tool::TBytes& image, Zap::TProgress& progress)
{
    Zap::TSerialPort port(Zap::SerialDevicePath(options.SerialPort), options.Baud);
    Zap::TYmodemSettings settings;
    if (options.TimeoutMs >= 0)
        settings.TimeoutMs = options.TimeoutMs;
    if (options.Retries >= 0)
        settings.Retries = options.Retries;
    progress.Line("Waiting for the panel on the serial port (" + std::to_string(options.Baud) + " baud)...");
    Zap::TYmodemSender(port, settings, progress).Send(Zap::FileNameOf(options.Image), image);
    progress.Line("Download finished: " + std::to_string(image.size()) + " bytes");
}

// Every failure line holds "error" or "fail": that is how the IDE tells them.
Tool::TBytes readImage(const std::string& fileName)
{
    try {
        return Tool::ReadWholeFile(fileName);
    } catch (const Tool::TToolError& e) {
        throw Tool::TToolError(std::string("error: ") + e.what());
    }
}

int run(const std::vector<std::string>& args)
{
    const Zap::TZapOptions options = Zap::ParseZapOptions(args);
    if (options.Help) {
        Tool::WriteStdout(Zap::kZapUsage);
        return 0;
    }
    const Tool::TBytes image = readImage(options.Image);
    if (image.empty())
        throw Tool::TToolError("error: the image " + options.Image + " is empty");
    Zap::TProgress progress;
    if (options.Serial())
        downloadOverSerial(options, image, progress);
    else
        Zap::DownloadOverEthernet(options, image, progress);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A reader that went away (the IDE cancelled) ends the tool quietly.
    std::signal(SIGPIPE, SIG_DFL);
    return Tool::RunTool("zapload", argc, argv, run);
}
