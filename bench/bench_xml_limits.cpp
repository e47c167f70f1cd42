// How fast the element reader refuses texts that press on its limits (deep
// nesting, many attributes, entity expansion): each hostile text is timed
// against reading a plain, well-formed text of the same length in the same
// run, and the ratio printed. A limit that stops the reader where it is
// crossed gives a ratio far below 1; reading the whole text first gives about
// 1; expanding entities gives more. The goal is under 1.
#include "project/uXML.h"

#include "BenchTiming.h"
#include "HostileXml.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

constexpr int kRuns = 5;

// Sibling elements filling about length characters: what a reader of that
// size is expected to cost.
QString PlainText(qsizetype length)
{
    const QString item = QStringLiteral("<c a=\"1\">x</c>");
    return "<r>" + item.repeated(length / item.size() + 1) + "</r>";
}

double LoadMs(const QString& text)
{
    return MedianMs(kRuns, [&] {
        TXML xml;
        xml.loadRung(text);
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    struct TCase {
        const char* name;
        QString text;
    };
    const TCase cases[] = {
        {"100000 levels", NestedElements(100000)},
        {"100000 attributes", ElementWithAttributes(100000)},
        {"100000 attributes after a quote in a comment", "<x><!-- ' -->" + ElementWithAttributes(100000) + "</x>"},
        {"100000 attributes after a quote in CDATA", "<x><![CDATA[ \" ]]>" + ElementWithAttributes(100000) + "</x>"},
        {"100000 attributes after a quote in a PI", "<?pi ' ?><x>" + ElementWithAttributes(100000) + "</x>"},
        {"billion laughs", BillionLaughs()},
        {"quadratic entity blow-up", EntityDocument(QString(4000, 'x'), 100000)},
        {"unbalanced end tags", "</a></a></a>" + NestedElements(TXML::MaxDepth)},
    };
    for (const TCase& c : cases) {
        LoadMs(c.text);  // warm up
        const double hostile = LoadMs(c.text);
        const double plain = LoadMs(PlainText(c.text.size()));
        std::printf("%-48s %8lld chars %9.3f ms   plain text of that length %9.3f ms   ratio %7.4f\n", c.name,
                    static_cast<long long>(c.text.size()), hostile, plain, hostile / plain);
    }
    return 0;
}
