// Loads and frees generated frame documents of n and 10 n objects (boxes,
// groups, connectors linking controls, clones of controls) and prints how
// much longer the larger one takes. Loading and freeing are
// linear when the ratio stays near 10; the goal is below 12.
#include "document/uFlexPanel.h"

#include "BenchTiming.h"

#include <QBuffer>
#include <QCoreApplication>
#include <cstdio>
#include <memory>

namespace {

// The large document has 100,000 objects. At 500 per frame that is 20 frames for the small
// document and 200 for the large one.
constexpr int kSmall = 10000;
constexpr int kControlsPerFrame = 500;
constexpr int kRuns = 3;

// One frame of Count objects whose identifiers start at Id.
void appendFrame(QByteArray& x, int frame, int count, quint32& id)
{
    x += "  object Frame" + QByteArray::number(frame) + ": THMIFrame\r\n    ProgramStyle = SoftPLC\r\n";
    // Each object at position c gets identifier first + c, so a link can name an earlier object by
    // arithmetic. A connector at c = 8 names first + 6 and first + 7, and a clone at c = 9 names
    // first + 6.
    const quint32 first = id;
    for (int c = 0; c < count; ++c) {
        const QByteArray n = QByteArray::number(c);
        const QByteArray own = QByteArray::number(id++);
        if (c % 10 == 8 && c >= 2) {
            x += "    object Link" + n + ": TFlexConnector\r\n      ID = " + own + "\r\n      Layer = Layer1\r\n"
                 "      LinkA = \\" + QByteArray::number(first + c - 2) + ":Box\r\n      LinkB = \\"
                 + QByteArray::number(first + c - 1) + ":Box\r\n    end\r\n";
        } else if (c % 10 == 9) {
            x += "    object Clone" + n + ": TFlexClone\r\n      ID = " + own + "\r\n      Layer = Layer1\r\n"
                 "      Source = \\" + QByteArray::number(first + c - 3) + ":Box\r\n    end\r\n";
        } else if (c % 10 == 5) {
            x += "    object Group" + n + ": THMIGroup\r\n      ID = " + own + "\r\n      Layer = Layer1\r\n"
                 "      object Inner" + n + ": TFlexControl\r\n        ID = " + QByteArray::number(id++)
                 + "\r\n        Layer = Layer1\r\n        Width = 5000\r\n      end\r\n      Width = 5000\r\n    end\r\n";
            // A group uses two positions and two identifiers, itself and its inner control.
            // Skipping c keeps identifier and position equal; for example, a group at 5 takes
            // first + 5 and first + 6.
            ++c;
        } else {
            // Every plain control is named Box. Its Left grows by 1000 with its position in the
            // frame.
            x += "    object Box: TFlexControl\r\n      Hint = (\r\n        'box " + n + "' )\r\n      ID = " + own
                 + "\r\n      Layer = Layer1\r\n      Left = " + QByteArray::number(c * 1000) + "\r\n      Width = 8000\r\n    end\r\n";
        }
    }
    // The frame's identifier follows all of its objects. Only frame 1 is the default.
    x += "    Default = " + QByteArray(frame == 1 ? "True" : "False") + "\r\n    ID = " + QByteArray::number(id++)
         + "\r\n  end\r\n";
}

// Fills frames of 500 objects until Objects is used up. The last frame takes what is left, through
// std::min.
QByteArray generatedDocument(int objects)
{
    QByteArray x = "document Bench\r\n  ID = 1\r\n  object Layer1: THMILayer\r\n    ID = 2\r\n  end\r\n";
    quint32 id = 3;
    for (int frame = 1; objects > 0; ++frame, objects -= kControlsPerFrame)
        appendFrame(x, frame, std::min(objects, kControlsPerFrame), id);
    return x + "end\r\n";
}

// Each run copies the bytes so the buffer reads from its own copy. The panel is made and destroyed
// inside the timed part, so freeing is measured together with loading.
double loadAndFreeMs(const QByteArray& document)
{
    return MedianMs(kRuns, [&] {
        QByteArray bytes = document;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        auto panel = std::make_unique<TFlexPanel>();
        panel->LoadFromStream(&buffer);
        panel.reset();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterStoredClassNames();
    // Both documents are generated before any timing, so generation is not part of the ratio.
    const QByteArray small = generatedDocument(kSmall);
    const QByteArray large = generatedDocument(10 * kSmall);
    const double smallMs = loadAndFreeMs(small);
    const double largeMs = loadAndFreeMs(large);
    std::printf("load and free %6d objects (%9lld bytes)  %9.1f ms\n", kSmall, static_cast<long long>(small.size()),
                smallMs);
    std::printf("load and free %6d objects (%9lld bytes)  %9.1f ms\n", 10 * kSmall,
                static_cast<long long>(large.size()), largeMs);
    // 10 times the objects at a ratio near 10 means the time grows linearly; the printed goal is
    // below 12.
    std::printf("ratio %.2f for 10 times the objects (linear: 10, goal: below 12)\n", largeMs / smallMs);
    return 0;
}
