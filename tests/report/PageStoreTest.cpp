// The page store keeps pages in memory up to 100,000 bytes and spills the rest
// into a temporary "QRP" file that disappears with the store.
#include "platform/report/QRPageStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Fills stores with pages of known bytes and compares the sizes in memory and on disk with sums
// known beforehand. A page is its index, a colon and a run of one letter; letters recur after 26
// pages, but the index keeps such pages apart. At size 9000, pages 0 to 9 take 9002 bytes each and
// page 10 takes 9003, together 99023, so page 11 would pass 100,000 and is the first to spill.
// Inner blocks end a store's life so that the removal of its file can be seen.
QByteArray pageBytes(int index, int size)
{
    return QByteArray::number(index) + ':' + QByteArray(size, char('a' + index % 26));
}

TEST(PageStore, KeepsPagesInMemoryUpToTheLimit)
{
    QRPageStore store;
    for (int i = 0; i < 9; ++i)
        store.append(pageBytes(i, 10000));
    EXPECT_EQ(store.count(), 9);
    EXPECT_LE(store.memoryBytes(), QRPageStore::MemoryLimit);
    EXPECT_TRUE(store.tempFileName().isEmpty());
    EXPECT_EQ(store.tempFileBytes(), 0);
}

TEST(PageStore, SpillsLaterPagesToATemporaryQrpFile)
{
    // Declared outside the block so that the name outlives the store.
    QString fileName;
    {
        QRPageStore store;
        qint64 total = 0;
        for (int i = 0; i < 40; ++i) {
            store.append(pageBytes(i, 9000));
            total += pageBytes(i, 9000).size();
        }
        fileName = store.tempFileName();
        ASSERT_FALSE(fileName.isEmpty());
        const QFileInfo info(fileName);
        EXPECT_TRUE(info.fileName().startsWith("QRP"));
        EXPECT_EQ(QDir(info.absolutePath()).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
        EXPECT_LE(store.memoryBytes(), QRPageStore::MemoryLimit);
        // The sum is 10 * 9002 + 30 * 9003 = 360110, so the file may hold the pages' bytes and no
        // header or lengths of its own.
        EXPECT_EQ(store.memoryBytes() + store.tempFileBytes(), total);
        for (int i : {0, 10, 11, 25, 39}) // memory pages, the first spilled and later ones
            EXPECT_EQ(store.page(i), pageBytes(i, 9000)) << i;
        EXPECT_TRUE(store.page(40).isEmpty());
        EXPECT_TRUE(QFile::exists(fileName));
    }
    EXPECT_FALSE(QFile::exists(fileName));
}

// Points the system's temporary folder (TMPDIR) at a folder of the test's own.
class TemporaryFolder {
  public:
    // m_dir is declared first, so its folder is made while TMPDIR still has the old value.
    TemporaryFolder() : m_old(qgetenv("TMPDIR")), m_hadOld(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", m_dir.path().toUtf8());
    }
    // An unset TMPDIR and an empty one both read as empty bytes; m_hadOld tells which of the two
    // to bring back.
    ~TemporaryFolder()
    {
        if (m_hadOld)
            qputenv("TMPDIR", m_old);
        else
            qunsetenv("TMPDIR");
    }
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QString path() const { return m_dir.path(); }

  private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};

TEST(PageStore, TheSpilledFileCarriesItsQrpNameInTheTemporaryFolderFromTheStart)
{
    // One page checks the file as soon as it appears, fifteen check it as it grows to 15 * 9003 =
    // 135045 bytes.
    for (int pagesSpilled : {1, 15}) {
        SCOPED_TRACE(pagesSpilled);
        TemporaryFolder folder;
        ASSERT_EQ(QDir(QDir::tempPath()).canonicalPath(), QDir(folder.path()).canonicalPath());
        {
            QRPageStore store;
            qint64 spilled = 0;
            for (int i = 0; i < 11 + pagesSpilled; ++i) { // from the 12th page on they spill
                store.append(pageBytes(i, 9000));
                if (i >= 11)
                    spilled += pageBytes(i, 9000).size();
            }
            // Seen from outside, without asking the store for its name.
            const QStringList entries = folder.entries();
            // A file opened without a directory entry, as QTemporaryFile can do on Linux until its
            // name is asked for, would be missing from this list.
            ASSERT_EQ(entries.size(), 1) << entries.join(", ").toStdString();
            EXPECT_TRUE(entries[0].startsWith("QRP")) << entries[0].toStdString();
            EXPECT_EQ(store.tempFileBytes(), spilled);
        }
        EXPECT_TRUE(folder.entries().isEmpty());
    }
}

TEST(PageStore, ClearStartsOverInMemory)
{
    QRPageStore store;
    for (int i = 0; i < 20; ++i)
        store.append(pageBytes(i, 9000));
    // Has to be read before clear(), after which the store has no file name to give.
    const QString fileName = store.tempFileName();
    store.clear();
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(QFile::exists(fileName));
    store.append(pageBytes(7, 100));
    EXPECT_EQ(store.page(0), pageBytes(7, 100));
    EXPECT_TRUE(store.tempFileName().isEmpty());
}

} // namespace
