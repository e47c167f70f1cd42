/*
 * Compares a painting with a reviewed PNG by the share of pixels whose largest red, green or blue
 * difference exceeds 48. Up to 0.5 % may differ. Otherwise, or when the PNG cannot be read, the
 * painting is saved beside the test binary and the failure message names both files.
 */
#include "ReviewedPicture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

namespace {

// The share of pixels that differ by more than a little in some channel.
double differingShare(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return 1;
    const auto far = [](QRgb p, QRgb q) {
        return std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))})
               > 48;
    };
    qint64 count = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            count += far(actual.pixel(x, y), expected.pixel(x, y));
    // Example: a 200 x 200 painting has 40000 pixels, so up to 200 of them may differ; a size
    // mismatch counts as every pixel differing.
    return double(count) / (qint64(actual.width()) * actual.height());
}

}

::testing::AssertionResult LooksLikeTheReviewedPicture(const QImage& actual, const QString& reviewedPath)
{
    const QImage reference(reviewedPath);
    const double share = reference.isNull() ? 1 : differingShare(actual, reference.convertToFormat(actual.format()));
    if (share <= 0.005)
        return ::testing::AssertionSuccess();
    const QString written = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QFileInfo(reviewedPath).fileName();
    actual.save(written);
    return ::testing::AssertionFailure()
           << (reference.isNull() ? "there is no reviewed picture " : "the painting differs from ")
           << reviewedPath.toStdString() << " (" << share * 100 << "% of the pixels); it is in "
           << written.toStdString();
}
