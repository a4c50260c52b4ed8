// The page store: memory first, then the temporary "QRP" file.
#include "platform/report/QRPageStore.h"

#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QTemporaryFile>

QRPageStore::QRPageStore() = default;
QRPageStore::~QRPageStore() = default; // the temporary file goes with it

void QRPageStore::append(const QByteArray &page)
{
    // Pages stay in memory while they fit; once one does not, this page and every
    // later one go to the file, so page order is memory pages, then file pages.
    if (!m_spilling && m_memoryBytes + page.size() <= MemoryLimit) {
        m_memoryPages.push_back(page);
        m_memoryBytes += page.size();
        return;
    }
    m_spilling = true;
    if (!m_file) {
        auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/QRPXXXXXX.tmp");
        if (!file->open())
            throw Exception("Cannot create the temporary page file in " +
                            QDir::toNativeSeparators(QDir::tempPath()));
        // Where the system allows it Qt opens the file without a name, which no
        // one could find in the temporary folder; asking for the name gives it its
        // "QRP" name there at once.
        if (file->fileName().isEmpty())
            throw Exception("Cannot create the temporary page file in " +
                            QDir::toNativeSeparators(QDir::tempPath()));
        m_file = std::move(file);
        m_fileEnd = 0;
    }
    if (!m_file->seek(m_fileEnd) || m_file->write(page) != page.size())
        throw Exception("Cannot write the temporary page file " +
                        QDir::toNativeSeparators(m_file->fileName()));
    m_offsets.push_back(m_fileEnd);
    m_fileEnd += page.size();
}

QByteArray QRPageStore::page(int index) const
{
    if (index < 0 || index >= count())
        return {};
    if (index < int(m_memoryPages.size()))
        return m_memoryPages[index];
    const size_t spilled = size_t(index) - m_memoryPages.size();
    const qint64 start = m_offsets[spilled];
    const qint64 end = spilled + 1 < m_offsets.size() ? m_offsets[spilled + 1] : m_fileEnd;
    if (!m_file->seek(start))
        return {};
    QByteArray bytes = m_file->read(end - start);
    return bytes.size() == end - start ? bytes : QByteArray();
}

void QRPageStore::clear()
{
    m_memoryPages.clear();
    m_memoryBytes = 0;
    m_spilling = false;
    m_offsets.clear();
    m_fileEnd = 0;
    m_file.reset();
}

qint64 QRPageStore::tempFileBytes() const
{
    return m_file ? m_fileEnd : 0;
}

QString QRPageStore::tempFileName() const
{
    return m_file ? m_file->fileName() : QString();
}
