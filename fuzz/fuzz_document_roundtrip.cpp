// Round trip of frame documents in both writable forms: whatever loads is
// saved as text and as binary, each saved file loads again without dropping
// anything, and both give the same text as the first load. A load that is
// refused is fine; a crash, a refused reload or a different text is a find.
#include "document/uFlexPanel.h"
#include "project/uErrors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

bool load(TFlexPanel& panel, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    try {
        panel.LoadFromStream(&in);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

QByteArray save(TFlexPanel& panel, bool binary)
{
    panel.SaveAsBinary = binary;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    panel.SaveToStream(&out);
    return out.data();
}

[[noreturn]] void fail(const char* what, const QByteArray& expected, const QByteArray& actual)
{
    std::fprintf(stderr, "%s\n--- first load\n%s\n--- reload\n%s\n", what, expected.constData(), actual.constData());
    std::abort();
}

void roundTrip(const QByteArray& text, bool binary)
{
    TFlexPanel first;
    if (!load(first, text))
        fail("the text of a loaded document was refused", text, QByteArray());
    TFlexPanel again;
    const QByteArray saved = save(first, binary);
    if (!load(again, saved))
        fail(binary ? "the saved binary form was refused" : "the saved text was refused", text, QByteArray());
    if (again.HasDroppedContent())
        fail("reloading dropped content", text, again.DroppedContent().join('\n').toUtf8());
    const QByteArray reloaded = save(again, false);
    if (reloaded != text)
        fail(binary ? "binary round trip changed the document" : "text round trip changed the document", text, reloaded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_document_roundtrip";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool registered = (RegisterStoredClassNames(), true);
    (void)registered;

    TFlexPanel panel;
    if (!load(panel, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
        return 0;
    const QByteArray text = save(panel, false);
    roundTrip(text, false);
    roundTrip(text, true);
    return 0;
}
