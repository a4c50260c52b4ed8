// The report pack: a report component that walks its dataset from the first row
// to the last and lays its bands out on pages of its paper, every size in tenths
// of a millimetre measured from the sheet's top-left corner.
//
// Generated pages are compact page records (fills, frames and text runs, fonts
// by index) kept in a page store: in memory up to 100,000 bytes, then in a
// temporary "QRP" file. The preview window replays them at any zoom, printing
// generates the report again straight to the printer, and page files save them.
//
// Invariants kept here:
//  - One preview or generation at a time: Preview() returns at once while the
//    report is being generated or its preview window is open.
//  - A page never holds a band below the top of the page footer: before each
//    band a new page starts when the room left above the footer is less than
//    the band's height.
#pragma once

#include "platform/data/DB.h"
#include "platform/forms/Controls.h"

#include <memory>
#include <vector>

class QPrinter;
class QWidget;
class QRPreviewWindow;
class TQRBand;
class TQRCustomLabel;

enum TQRBandType { rbTitle, rbPageHeader, rbDetail, rbPageFooter, rbSummary, rbColumnHeader };
enum TPrinterOrientation { poPortrait, poLandscape };
enum TQRPaperSize { A4, Letter, Default };
enum TQROption { FirstPageHeader = 1, LastPageFooter = 2, Compression = 4 };

// A rectangle in tenths of a millimetre: inside its band for texts, on the sheet
// for texts of the report itself.
struct TQRSize {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

struct TQRFrame {
    bool DrawTop = false, DrawBottom = false, DrawLeft = false, DrawRight = false;
    TColor Color = clBlack;
    int Width = 1; // points
    bool Drawn() const { return DrawTop || DrawBottom || DrawLeft || DrawRight; }
    bool setStoredProperty(const QString &subName, const LayoutValue &value, LayoutContext &context);
};

struct TQRPage {
    TQRPaperSize PaperSize = A4;
    TPrinterOrientation Orientation = poPortrait;
    int Columns = 1;
    double Length = 2970, Width = 2100;
    double TopMargin = 0, BottomMargin = 0, LeftMargin = 0, RightMargin = 0, ColumnSpace = 0;
};

struct TQRPrinterSettings {
    int Copies = 1;
    bool Duplex = false;
    int FirstPage = 0, LastPage = 0; // 0 and 0: all pages
    String OutputBin = "Auto";
};

// What bands and texts share: a place, a frame, a colour and a font.
class TQRPrintable : public TComponent {
  public:
    explicit TQRPrintable(TComponent *Owner);
    TQRSize &Size() { return m_size; }
    const TQRSize &Size() const { return m_size; }
    TQRFrame &Frame() { return m_frame; }
    const TQRFrame &Frame() const { return m_frame; }
    TColor Color() const { return m_color; }
    void SetColor(TColor color) { m_color = color; }
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value) { m_transparent = value; }
    TFont &Font() { return m_font; }
    const TFont &Font() const { return m_font; }
    bool ParentFont() const { return m_parentFont; }

    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;

  protected:
    // Size.Values as the layout stores them; bands give (height width), texts
    // (height left top width).
    virtual void setSizeValues(const std::vector<double> &values) = 0;

  private:
    TQRSize m_size;
    TQRFrame m_frame;
    TFont m_font;
    TColor m_color = clWhite;
    bool m_transparent = false;
    bool m_parentFont = true;
};

class TQRBand : public TQRPrintable {
  public:
    explicit TQRBand(TComponent *Owner);
    TQRBandType BandType() const { return m_bandType; }
    void SetBandType(TQRBandType type) { m_bandType = type; }
    bool ForceNewPage() const { return m_forceNewPage; }
    // The texts on the band, in the order they print (later ones cover earlier ones).
    const std::vector<TQRCustomLabel *> &texts() const { return m_texts; }
    void addText(TQRCustomLabel *text);

    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void InsertStoredChild(TComponent *child) override;

  protected:
    void setSizeValues(const std::vector<double> &values) override;
    // A text that goes leaves the band.
    void Notification(TComponent *AComponent, TOperation Operation) override;

  private:
    TQRBandType m_bandType = rbTitle;
    bool m_forceNewPage = false;
    bool m_forceNewColumn = false;
    bool m_alignToBottom = false;
    std::vector<TQRCustomLabel *> m_texts;
};

class TQuickRep : public TComponent {
  public:
    explicit TQuickRep(TComponent *Owner);
    ~TQuickRep() override;

    // The dataset may live in another window or data module: when it goes, the
    // report's DataSet reads nullptr.
    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *dataSet);
    TQRPage &Page() { return m_page; }
    const TQRPage &Page() const { return m_page; }
    int Options() const { return m_options; }
    void SetOptions(int options) { m_options = options; }
    bool PrintIfEmpty() const { return m_printIfEmpty; }
    void SetPrintIfEmpty(bool value) { m_printIfEmpty = value; }
    TFont &Font() { return m_font; }
    const TFont &Font() const { return m_font; }
    TQRFrame &Frame() { return m_frame; }
    TQRPrinterSettings &PrinterSettings() { return m_printerSettings; }
    const TQRPrinterSettings &PrinterSettings() const { return m_printerSettings; }
    String ReportTitle() const { return m_reportTitle; }
    void SetReportTitle(const String &title) { m_reportTitle = title; }

    // Lets pending messages through, then (unless the report is being generated or
    // its preview is open, when it returns at once) opens the preview window,
    // generates the pages into it and waits until it closes or the application ends.
    void Preview();
    // Generates the report straight to the report's printer, with the progress window.
    void Print();
    // The printer set-up dialog; the choice stays with the report for the rest of the run.
    bool PrinterSetup();

    // ---- platform internals ----
    const std::vector<TQRBand *> &bands() const { return m_bands; }
    // Texts placed on the report itself, printed at their place on every page.
    const std::vector<TQRCustomLabel *> &texts() const { return m_texts; }
    void addBand(TQRBand *band);
    void addText(TQRCustomLabel *text);
    TQRBand *bandOfType(TQRBandType type) const;
    // The sheet as printed: the page's length and width, swapped for landscape.
    double sheetWidth() const;
    double sheetLength() const;
    bool busy() const { return m_busy; }
    QRPreviewWindow *previewWindow() const { return m_preview; }
    // The printer the report prints on; made on first use from the system's default.
    QPrinter &printer();
    // Prints every page of the report onto `printer` (page range and copies from
    // the printer's settings), showing the progress window over `parent`.
    // Returns false when cancelled.
    bool printTo(QPrinter &printer, QWidget *parent);

    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void InsertStoredChild(TComponent *child) override;

  protected:
    // The dataset, a band or a text that goes is let go of.
    void Notification(TComponent *AComponent, TOperation Operation) override;

  private:
    void waitForPreview();
    void keepPrinterChoice(const QPrinter &printer);

    TDataSet *m_dataSet = nullptr;
    TQRPage m_page;
    int m_options = 0;
    bool m_printIfEmpty = true;
    TFont m_font;
    TQRFrame m_frame;
    TQRPrinterSettings m_printerSettings;
    String m_reportTitle;
    std::vector<TQRBand *> m_bands;
    std::vector<TQRCustomLabel *> m_texts;
    std::unique_ptr<QPrinter> m_printer;
    QRPreviewWindow *m_preview = nullptr;
    bool m_busy = false;
};

// Registers the report classes with the stored-layout reader.
void RegisterReportClasses();
