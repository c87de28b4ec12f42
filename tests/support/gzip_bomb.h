#pragma once

// A gzip body that inflates to gigabytes while costing almost nothing to make or send: the
// compressed piece of a megabyte of spaces, once the compressor's window holds only spaces,
// is the same every time, so it is made once and repeated.

#include <QByteArray>
#include <functional>

// Pieces of a gzip stream of `start` followed by about `bytes` spaces, one piece per call
// (64 MB inflated each), then an empty piece. The stream has no trailer: a reader stops at
// its own bound long before the end.
std::function<QByteArray()> gzipBombPieces(const QByteArray& start, qint64 bytes);

// `body` as a whole gzip stream (header, data, trailer).
QByteArray gzipped(const QByteArray& body);
