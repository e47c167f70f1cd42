// Reads arbitrary bytes as the datagrams of the panel search (an answer to
// the request, a BOOTP request) and of the module scan (a module's reply).
#include "build/uUDPSearch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A datagram taken once is listed once: taking it again adds nothing.
void takeTwice(bool (*ATake)(TPanelTable&, const QByteArray&, const QString&, int, bool), const QByteArray& AData,
               int AFromPort)
{
    for (const bool filter : {true, false}) {
        TPanelTable table;
        const bool added = ATake(table, AData, QStringLiteral("10.78.0.2"), AFromPort, filter);
        if (table.Rows().size() != (added ? 1 : 0) || ATake(table, AData, QStringLiteral("10.78.0.3"), AFromPort, filter))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    takeTwice(TakePanelReply, bytes, PanelSearchPort);
    takeTwice(TakeBootpRequest, bytes, BootpClientPort);

    // A reply seen once gives no row the second time.
    QSet<QString> seen;
    ParseModuleReply(bytes, seen);
    if (!ParseModuleReply(bytes, seen).isEmpty())
        std::abort();
    CommaTextItems(QString::fromLatin1(bytes));
    return 0;
}
