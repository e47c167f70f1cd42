// Feeds arbitrary bytes to the frame document reader, as text and as the
// binary form, and writes back whatever loaded.
#include "document/uFlexPanel.h"
#include "project/uErrors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstdint>
#include <exception>

namespace {

// Loads the bytes through an in-memory buffer. Any std::exception means the input was refused, and
// that ends the call quietly. Otherwise the panel is written back in text form, whichever form was
// read.
void loadAndSave(TFlexPanel& panel, const QByteArray& bytes)
{
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    try {
        panel.LoadFromStream(&in);
    } catch (const std::exception&) {
        return;
    }
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    panel.SaveAsBinary = false;
    panel.SaveToStream(&out);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_document";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // The comma expression runs RegisterStoredClassNames() once per process, through the static's
    // initializer, before any panel loads.
    static const bool registered = (RegisterStoredClassNames(), true);
    (void)registered;

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TFlexPanel panel;
    loadAndSave(panel, bytes);
    // The same bytes, behind the binary header line, go down the binary reader. The panel from the
    // text attempt is reused, so a load into a panel that already holds content is exercised too.
    loadAndSave(panel, QByteArray("flexbinary\r\n") + bytes);
    return 0;
}
