#pragma once
// The one file on disk that holds a frame's user header. The generated frame
// code includes it and the event-code editor opens it; a file system that
// tells letter cases apart must not give the two different files.
#include <QString>

// The user header's file name (without folder) in AProjectDir: the file
// that exists there whose name equals FrameUserHeaderName ignoring case (the
// lower-case spelling when several do), otherwise FrameUserHeaderName itself.
QString UserHeaderFileName(const QString& AProjectDir, const QString& AFrameName);
// The same name with the project folder in front.
QString UserHeaderPath(const QString& AProjectDir, const QString& AFrameName);
