#pragma once
// Loading every prefix of a document's text, as a file cut short by a full
// disk or an interrupted copy would be.
#include "DocumentTestClasses.h"

#include "document/uFlexFiler.h"

#include <QRegularExpression>

// The text of the cut property item that ends prefix ("Width = 30" cut to
// "Width = 3"), after its "=" and trimmed: empty when the cut left no "=".
inline QString CutValue(const QByteArray& prefix)
{
    const QByteArray last = prefix.mid(prefix.lastIndexOf('\n') + 1);
    const qsizetype equals = last.indexOf('=');
    return equals < 0 ? QString() : QString::fromUtf8(last.mid(equals + 1)).trimmed();
}

// A refused load leaves a new document: one empty frame on one layer. (The
// document's own property values read before the failure stay: they are not
// compared.)
inline void ExpectNewDocument(TFlexPanel& panel)
{
    EXPECT_EQ(panel.Schemes()->Name(), "Document");
    ASSERT_EQ(panel.Schemes()->Count(), 1);
    EXPECT_EQ(panel.Schemes()->Scheme(0)->Count(), 0);
    EXPECT_EQ(panel.Layers()->Count(), 1);
}

// Loads every step-th prefix of a document's text, from one byte to the
// whole. Each either loads into a document that saves and loads back to the
// same text, or is refused with a new document left in the panel: as
// damaged (the reader's EFlexDataError), or, where the cut fell inside a
// number, with that value's error. Nothing else. The empty file is a
// missing first line, not a damaged one.
inline void ExpectEachPrefixLoadsOrIsRefused(const QByteArray& full, qsizetype step = 1)
{
    for (qsizetype n = 1; n <= full.size(); n += step) {
        const QByteArray prefix = full.left(n);
        SCOPED_TRACE(testing::Message() << "the first " << n << " of " << full.size() << " bytes");
        TFlexPanel other;
        try {
            LoadBytes(other, prefix);
            const QByteArray saved = SaveBytes(other);
            TFlexPanel again;
            LoadBytes(again, saved);
            EXPECT_EQ(SaveBytes(again).toStdString(), saved.toStdString());
        } catch (const EFlexDataError&) {
            ExpectNewDocument(other);
        } catch (const Exception& e) {
            const QRegularExpression valueError(
                "^'" + QRegularExpression::escape(CutValue(prefix)) + "' is not a valid [a-z ]+ value$");
            EXPECT_TRUE(valueError.match(e.Message()).hasMatch()) << e.what();
            EXPECT_FALSE(prefix.endsWith('\n')) << "a whole line of a saved document holds a valid value";
            ExpectNewDocument(other);
        }
        EXPECT_FALSE(other.IsLoading());
    }
}
