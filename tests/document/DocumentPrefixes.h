#pragma once
// Loading every prefix of a document's text, as a file cut short by a full
// disk or an interrupted copy would be.
#include "DocumentTestClasses.h"

#include "document/uFlexFiler.h"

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
// same text, or is refused as damaged (the reader's EFlexDataError, also
// where the cut fell inside a value) with a new document left in the panel.
// Nothing else. The empty file is a missing first line, not a damaged one.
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
        }
        EXPECT_FALSE(other.IsLoading());
    }
}
