// The store of a report's generated pages. The first pages are kept in memory
// until they hold 100,000 bytes; every later page goes to a temporary file named
// "QRP..." in the system's temporary folder, which is removed with the store.
// Only one offset per page stays in memory for the spilled pages, so the memory
// held does not grow with the report beyond that.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QTemporaryFile;

class QRPageStore {
  public:
    static constexpr qint64 MemoryLimit = 100000;

    QRPageStore();
    ~QRPageStore();
    QRPageStore(const QRPageStore &) = delete;
    QRPageStore &operator=(const QRPageStore &) = delete;

    // Raises an Exception when the temporary file cannot be written.
    void append(const QByteArray &page);
    // The bytes of page `index` (0-based); empty when it cannot be read back.
    QByteArray page(int index) const;
    int count() const { return int(m_memoryPages.size() + m_offsets.size()); }
    void clear();

    qint64 memoryBytes() const { return m_memoryBytes; }
    qint64 tempFileBytes() const;
    QString tempFileName() const; // empty while nothing has spilled

  private:
    std::vector<QByteArray> m_memoryPages;
    qint64 m_memoryBytes = 0;
    bool m_spilling = false;
    std::unique_ptr<QTemporaryFile> m_file;
    std::vector<qint64> m_offsets; // start of each spilled page; the next start ends it
    qint64 m_fileEnd = 0;
};
