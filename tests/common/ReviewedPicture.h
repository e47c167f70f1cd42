#pragma once
// Comparing a painting with a picture that a person reviewed once.
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

// Success when the painting differs from the reviewed picture (a PNG file) in
// no more than a few pixels (anti-aliasing, font hinting); otherwise the
// painting is written beside the test binary under the picture's file name,
// for review, and the failure says where.
::testing::AssertionResult LooksLikeTheReviewedPicture(const QImage& actual, const QString& reviewedPath);
