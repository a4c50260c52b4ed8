// Report page files: writing and checked reading.
#include "platform/report/QRPageFile.h"

#include "platform/report/QRPage.h"
#include "platform/report/QRPageStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <array>
#include <cstring>

namespace {

// A file is these eight bytes, the version, the page count, each page as its length and its
// record, and the checksum of all that precedes it. Numbers take four bytes, highest first.
constexpr char Magic[8] = {'Z', 'R', 'V', 'R', 'P', 'A', 'G', 'E'};
constexpr quint32 Version = 1;
// Checked before a page's buffer is allocated, so a damaged length cannot ask for gigabytes.
constexpr quint32 MaxPageBytes = 16 * 1024 * 1024;

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

String shownName(const String &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

// Reads exactly `length` bytes into the running checksum; false at a short read.
bool readExact(QFile &file, char *data, qint64 length, quint32 &crc)
{
    if (file.read(data, length) != length)
        return false;
    crc = QRCrc32(crc, data, length);
    return true;
}

bool readNumber(QFile &file, quint32 &value, quint32 &crc)
{
    char bytes[4];
    if (!readExact(file, bytes, 4, crc))
        return false;
    value = qFromBigEndian<quint32>(bytes);
    return true;
}

} // namespace

// Start with 0 and pass each result into the next call: the inversions at both ends cancel out
// between calls, so feeding data in pieces gives the same sum as feeding it at once.
quint32 QRCrc32(quint32 crc, const char *data, qint64 length)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            // One step per bit, lowest first. For 128, seven shifts bring the bit down to 1 and
            // the eighth step leaves 0xEDB88320.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (qint64 i = 0; i < length; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void QRSavePageFile(const QRPageStore &store, const String &fileName)
{
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so an
    // exception on the way leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception("Cannot create file \"" + shownName(fileName) + "\"");
    quint32 crc = 0;
    auto put = [&](const QByteArray &bytes) {
        crc = QRCrc32(crc, bytes.constData(), bytes.size());
        if (file.write(bytes) != bytes.size())
            throw Exception("Cannot write file \"" + shownName(fileName) + "\"");
    };
    put(QByteArray(Magic, sizeof Magic));
    put(bigEndian(Version));
    put(bigEndian(quint32(store.count())));
    for (int i = 0; i < store.count(); ++i) {
        const QByteArray page = store.page(i);
        // A serialised page is never empty, so empty bytes mean the store could not deliver it.
        if (page.isEmpty())
            throw Exception("Cannot read the generated pages back");
        put(bigEndian(quint32(page.size())));
        put(page);
    }
    // Written without put(), as the checksum does not cover itself.
    const QByteArray sum = bigEndian(crc);
    if (file.write(sum) != sum.size() || !file.commit())
        throw Exception("Cannot write file \"" + shownName(fileName) + "\"");
}

std::unique_ptr<QRPageStore> QRLoadPageFile(const String &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception("Cannot open file \"" + shownName(fileName) + "\"");
    const String notPages = "\"" + shownName(fileName) + "\" is not a report page file";
    const String damaged = "The report page file \"" + shownName(fileName) + "\" is damaged or incomplete";
    quint32 crc = 0;
    char magic[sizeof Magic];
    if (!readExact(file, magic, sizeof magic, crc) || std::memcmp(magic, Magic, sizeof Magic) != 0)
        throw Exception(notPages);
    quint32 version = 0, count = 0;
    if (!readNumber(file, version, crc))
        throw Exception(damaged);
    // Tested before anything further is read, because the rest of the layout depends on the
    // version.
    if (version != Version)
        throw Exception("The report page file \"" + shownName(fileName) + "\" has version " +
                        QString::number(version) + ", which this program cannot read");
    if (!readNumber(file, count, crc) || count == 0)
        throw Exception(damaged);
    auto store = std::make_unique<QRPageStore>();
    QRPageRecord record;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        // The length must also fit in what is left of the file: 600 with 500 bytes remaining is
        // refused before any allocation.
        if (!readNumber(file, length, crc) || length == 0 || length > MaxPageBytes ||
            qint64(length) > file.size() - file.pos())
            throw Exception(damaged);
        QByteArray page(qsizetype(length), Qt::Uninitialized);
        // The record is decoded only to prove the page readable; the store receives the original
        // bytes.
        if (!readExact(file, page.data(), length, crc) || !QRPageRecord::deserialize(page, record))
            throw Exception(damaged);
        store->append(page);
    }
    // The stored sum is read into a separate running value, since adding it to crc would spoil the
    // comparison. Bytes after it also make the file damaged, and the store is returned only when
    // all of this holds.
    quint32 stored = 0, ignored = 0;
    if (!readNumber(file, stored, ignored) || stored != crc || !file.atEnd())
        throw Exception(damaged);
    return store;
}
