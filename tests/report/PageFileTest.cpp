// Report page files: saved pages load back, and files that are not page files,
// are cut short or damaged are refused with a message that says so.
#include "platform/report/QRPage.h"
#include "platform/report/QRPageFile.h"
#include "platform/report/QRPageStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Each test starts from thirty text pages that SetUp appends to m_store and saves in a temporary
// folder, so the store holds what the saved file should give back. The load test compares the two
// page by page. The refusal tests start from content known to load: one alters the file's bytes,
// the other alters a page record before saving, so the checksum is right and the page's own check
// has to catch it. Bad input has to surface as an Exception, with a message that tells the reason
// where there is a file to read.
class PageFile : public ::testing::Test {
  protected:
    void SetUp() override
    {
        for (int i = 0; i < 30; ++i) { // enough to spill, so both halves of the store are saved
            QRPageRecord page;
            // The index counts within this page's own font list, so each new record has to ask for
            // it again.
            const int font = page.fontIndex({"Arial", 10, 0});
            // Lines step down by 105.83, so the last starts at 100 + 23 * 105.83 = 2534.09, still
            // within an A4 length of 2970.
            for (int line = 0; line < 24; ++line)
                page.addText(QRectF(190.5, 100 + line * 105.83, 300, 44.98), quint16(font), 0,
                             QString("Деталь %1/%2").arg(i).arg(line));
            m_store.append(page.serialize());
        }
        m_path = m_dir.filePath("pages.zrp");
        QRSavePageFile(m_store, m_path);
    }
    QByteArray fileBytes() const
    {
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // Each variant overwrites the one before at the same path, so it has to be loaded before the
    // next is written. The QFile closes on leaving scope, which flushes the bytes before the
    // caller opens the path.
    QString writeVariant(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath("variant.zrp");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QTemporaryDir m_dir;
    QRPageStore m_store;
    QString m_path;
};

TEST_F(PageFile, LoadsBackEveryPage)
{
    std::unique_ptr<QRPageStore> loaded = QRLoadPageFile(m_path);
    // Stops on a different count, since the loop below asks both stores for the same indexes.
    ASSERT_EQ(loaded->count(), m_store.count());
    for (int i = 0; i < m_store.count(); ++i)
        EXPECT_EQ(loaded->page(i), m_store.page(i)) << i;
    EXPECT_TRUE(fileBytes().startsWith("ZRVRPAGE"));
}

TEST_F(PageFile, RefusesWhatIsNotAWholePageFile)
{
    const QByteArray good = fileBytes();
    QByteArray flipped = good;
    // Exclusive-or with one bit is certain to change the byte whatever it was, and it leaves the
    // length alone.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x20);
    QByteArray newerVersion = good;
    // Byte 11 is the last of the twelve header bytes, which open with the eight letters ZRVRPAGE.
    // With 2 there the loader has to name the version, not call the file damaged.
    newerVersion[11] = 2;
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *message;
    };
    const Case cases[] = {
        {"empty file", {}, "is not a report page file"},
        {"another file", "%PDF-1.4 something else entirely", "is not a report page file"},
        {"header only", good.left(12), "damaged or incomplete"},
        {"cut in a page", good.left(good.size() / 3), "damaged or incomplete"},
        {"checksum missing", good.left(good.size() - 4), "damaged or incomplete"},
        {"a changed byte", flipped, "damaged or incomplete"},
        {"bytes after the end", good + "junk", "damaged or incomplete"},
        {"a later version", newerVersion, "has version 2"},
    };
    for (const Case &c : cases) {
        const QString path = writeVariant(c.bytes);
        try {
            QRLoadPageFile(path);
            // Reached only if the load throws nothing; the failure is recorded and the loop goes
            // on.
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const Exception &error) {
            EXPECT_TRUE(error.Message().contains(c.message))
                << c.what << ": " << error.Message().toStdString();
        }
    }
}

TEST_F(PageFile, RefusesPagesWithCoordinatesThatAreNotFiniteNumbers)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char *what;
        // Spoils one field of a good page. The op indexes in the cases follow the add calls below:
        // 0 is the text, 1 the fill, 2 the frame.
        std::function<void(QRPageRecord &)> damage;
    };
    const Case cases[] = {
        {"text left not a number", [&](QRPageRecord &p) { p.ops[0].rect.moveLeft(nan); }},
        {"text top infinite", [&](QRPageRecord &p) { p.ops[0].rect.moveTop(-inf); }},
        {"fill width infinite", [&](QRPageRecord &p) { p.ops[1].rect.setWidth(inf); }},
        {"frame height not a number", [&](QRPageRecord &p) { p.ops[2].rect.setHeight(nan); }},
        {"frame line thickness infinite", [&](QRPageRecord &p) { p.ops[2].penWidth = inf; }},
        {"paper width infinite", [&](QRPageRecord &p) { p.paperWidth = inf; }},
        {"paper length infinite", [&](QRPageRecord &p) { p.paperLength = inf; }},
    };
    for (const Case &c : cases) {
        QRPageRecord page;
        const int font = page.fontIndex({"Arial", 10, 0});
        page.addText(QRectF(190.5, 100, 300, 44.98), quint16(font), 0, "Болт");
        page.addFill(QRectF(1285.33, 100, 200, 44.98), 0xffffffff);
        page.addFrame(QRectF(100, 100, 1899.71, 105.83), QRPageRecord::Top | QRPageRecord::Bottom, 3.5f,
                      0xff000000);
        QRPageRecord check;
        // Shows that the page is accepted before the damage, so a refusal afterwards can only come
        // from the spoiled field.
        ASSERT_TRUE(QRPageRecord::deserialize(page.serialize(), check)) << c.what;
        c.damage(page);
        QRPageStore store;
        store.append(page.serialize());
        const QString path = m_dir.filePath("damaged.zrp");
        QRSavePageFile(store, path); // a whole file with a right checksum, around a bad page
        try {
            QRLoadPageFile(path);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const Exception &error) {
            EXPECT_TRUE(error.Message().contains("damaged or incomplete"))
                << c.what << ": " << error.Message().toStdString();
        }
        // The same page is refused without a file around it, so the check belongs to deserialize
        // and not to the loader alone.
        EXPECT_FALSE(QRPageRecord::deserialize(page.serialize(), check)) << c.what;
    }
}

TEST_F(PageFile, RefusesAMissingFile)
{
    EXPECT_THROW(QRLoadPageFile(m_dir.filePath("absent.zrp")), Exception);
}

} // namespace
