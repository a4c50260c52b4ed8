// Report page files: the pages of a preview saved in our own format.
//
//   magic "ZRVRPAGE" (8 bytes), version (quint32, 1), page count (quint32),
//   per page: byte length (quint32) and the page record, then the CRC-32 of
//   everything before it (quint32); all numbers big-endian.
//
// Loading checks the magic, the version, every length and record and the CRC,
// and fills a new store only; a file that is not a page file, is truncated or
// damaged is refused with a message and leaves the caller's pages unchanged.
#pragma once

#include "platform/rtl/SysUtils.h"

#include <memory>

class QRPageStore;

// Both raise Exception with the message the user reads.
void QRSavePageFile(const QRPageStore &store, const String &fileName);
std::unique_ptr<QRPageStore> QRLoadPageFile(const String &fileName);

quint32 QRCrc32(quint32 crc, const char *data, qint64 length);
