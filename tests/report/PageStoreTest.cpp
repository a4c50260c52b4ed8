// The page store keeps pages in memory up to 100,000 bytes and spills the rest
// into a temporary "QRP" file that disappears with the store.
#include "report/QRPageStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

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
        EXPECT_EQ(store.memoryBytes() + store.tempFileBytes(), total);
        for (int i : {0, 10, 11, 25, 39})  // memory pages, the first spilled and later ones
            EXPECT_EQ(store.page(i), pageBytes(i, 9000)) << i;
        EXPECT_TRUE(store.page(40).isEmpty());
        EXPECT_TRUE(QFile::exists(fileName));
    }
    EXPECT_FALSE(QFile::exists(fileName));
}

TEST(PageStore, ClearStartsOverInMemory)
{
    QRPageStore store;
    for (int i = 0; i < 20; ++i)
        store.append(pageBytes(i, 9000));
    const QString fileName = store.tempFileName();
    store.clear();
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(QFile::exists(fileName));
    store.append(pageBytes(7, 100));
    EXPECT_EQ(store.page(0), pageBytes(7, 100));
    EXPECT_TRUE(store.tempFileName().isEmpty());
}

}  // namespace
