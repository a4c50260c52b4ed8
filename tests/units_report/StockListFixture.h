// A run with the report layout and its data module created as start-up does
// (Form4, then DataModule5), over a temporary stock database, with a fixed clock
// and the preview driven through the report pack's test hooks.
#pragma once

#include "common/EngineFixture.h"
#include "common/PreviewActions.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"
#include "platform/report/QRPage.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRTesting.h"
#include "report/Unit4.h"
#include "report/Unit5.h"

#include <QDateTime>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class StockListRun : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FormatSettings().ShortDateFormat = "%d.%m.%Y";
        FormatSettings().LongTimeFormat = "%-H:%M:%S";
        testing_hooks::SetReportClock([this] { return m_now; });
    }
    void TearDown() override
    {
        m_application.reset();
        Application = nullptr;
        testing_hooks::SetReportClock(nullptr);
        testing_hooks::SetReportPageHandler(nullptr);
        testing_hooks::SetPreviewHandler(nullptr);
        testing_hooks::SetMessageBoxHandler(nullptr);
        FormatSettings().ShortDateFormat.clear();
        FormatSettings().LongTimeFormat.clear();
    }

    void start(const std::vector<StockRow> &rows = {})
    {
        m_db.insertRows(rows);
        m_application = std::make_unique<TApplication>();
        Application = m_application.get();
        Application->CreateForm(Form4);
        Application->CreateForm(DataModule5);
    }
    void startWithItems(int count)
    {
        m_db.insertGeneratedRows(count);
        start();
    }

    // The print command's steps: reopen the report query, then preview.
    void printCommand()
    {
        DataModule5->Query1->SetActive(false);
        DataModule5->Query1->SetActive(true);
        Form4->QuickRep1->Preview();
    }

    // Runs the print command and hands back every page the preview shows; the
    // preview is closed once they are read.
    std::vector<QRPageRecord> previewPages()
    {
        std::vector<QRPageRecord> pages;
        modal_test::SetPreviewAction([&pages](QRPreviewWindow &preview) {
            for (int page = 1; page <= preview.pageCount(); ++page) {
                QRPageRecord record;
                EXPECT_TRUE(preview.pageRecord(page, record));
                pages.push_back(record);
            }
            preview.close();
        });
        printCommand();
        return pages;
    }

    // Prints from the preview to a PDF file and returns the text of each page.
    QStringList printedPages()
    {
        const QString pdf = m_files.filePath("list.pdf");
        modal_test::SetPreviewAction([&](QRPreviewWindow &preview) {
            QPrinter &printer = Form4->QuickRep1->printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            preview.button("Print")->click();
            preview.close();
        });
        printCommand();
        return pdfPages(pdf);
    }

    // The text of each page of a PDF file; none when there is no file.
    static QStringList pdfPages(const QString &pdf)
    {
        if (!QFile::exists(pdf))
            return {};
        QProcess pdftotext;
        pdftotext.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(pdftotext.waitForFinished(60000));
        QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split('\f');
        if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }

    EngineFixture m_db;
    QTemporaryDir m_files;
    QDateTime m_now{QDate(2024, 3, 5), QTime(14, 7, 9)};
    std::unique_ptr<TApplication> m_application;
};

// The data texts of the detail lines on a page, one list per line, found by the
// line's frame: every text between one detail frame's top and bottom.
inline std::vector<QStringList> detailLines(const QRPageRecord &page)
{
    std::vector<QStringList> lines;
    std::vector<QRectF> frames;
    for (const QRPageOp &op : page.ops)
        if (op.kind == QRPageOp::Frame)
            frames.push_back(op.rect);
    for (const QRectF &frame : frames) {
        QStringList texts;
        for (const QRPageOp &op : page.ops)
            if (op.kind == QRPageOp::Text && frame.contains(op.rect.center()))
                texts << op.text;
        lines.push_back(texts);
    }
    return lines;
}
