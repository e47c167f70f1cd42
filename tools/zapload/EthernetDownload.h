#pragma once
// The download over Ethernet: wake the panel, give it its address by BOOTP,
// write the image to its TFTP server.
#include "ZapOptions.h"
#include "ToolSupport.h"

namespace Zap {

class TProgress;

void DownloadOverEthernet(const TZapOptions& options, const Tool::TBytes& image, TProgress& progress);

} // namespace Zap
