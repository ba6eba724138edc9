#pragma once
// The server's HASH() of a string, worked out on the client: a statement can then hand back
// 8 bytes for a text that the client already knows, instead of the text.
#include <QByteArrayView>
#include <QtGlobal>

// HASH() of a string of these bytes, as Firebird 3 computes it over the string's own bytes
// (a text column's in its character set).
qint64 serverHash(QByteArrayView bytes);
