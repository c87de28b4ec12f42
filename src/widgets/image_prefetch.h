#pragma once

// Local pictures decoded on a worker thread ahead of the first paint that shows them, so that
// the decoding overlaps the building of the first screen instead of delaying its first frame.
// The format comes from the file name (guessing it loads every image format plugin).

#include <QImage>
#include <QSize>
#include <QString>

// Starts decoding `path` (a file or ":/" resource) scaled smoothly to fit `size`, keeping
// its aspect ratio; a copy of that size beside it, "<name>-<width>x<height>.<suffix>", is
// read instead when there is one. A second call for the same path and size does nothing.
void prefetchImage(const QString& path, QSize size);

// The picture of `path` fitted to `size`: the prefetched one (waiting for it to finish), or
// decoded now when none was started. A null image when the file cannot be read.
QImage prefetchedImage(const QString& path, QSize size);
