// The report component, its bands, its stored settings and its preview operation.
#include "platform/report/QuickRpt.h"

#include "platform/forms/DialogHooks.h"
#include "platform/forms/EventLoops.h"
#include "platform/forms/Forms.h"
#include "platform/report/QRCtrls.h"
#include "platform/report/QRGenerator.h"
#include "platform/report/QRPageStore.h"
#include "platform/report/QRPreview.h"
#include "platform/report/QRTesting.h"

#include <QApplication>
#include <QEventLoop>
#include <QPrinter>
#include <algorithm>

namespace {

// Keeps the stored order, since callers pick each size by its position. A value without items
// gives an empty vector, so callers must check the count before indexing.
std::vector<double> numbersOf(const LayoutValue &value)
{
    std::vector<double> numbers;
    for (const LayoutValue &item : value.items)
        numbers.push_back(item.toDouble());
    return numbers;
}

// Application is tested for null before it is asked; closingDown() covers the time when Qt's own
// application object is being destroyed. Preview() uses this both to stop the generation and to
// skip the wait.
bool applicationEnding()
{
    return (Application && Application->Terminated()) || QCoreApplication::closingDown();
}

// Only an identifier is looked up by name; any other kind of value is taken as the colour's
// number.
TColor colorFrom(const LayoutValue &value, LayoutContext &context)
{
    if (value.kind != LayoutValue::Identifier)
        return value.toInt();
    bool ok = false;
    const TColor color = ColorFromIdentifier(value.text, &ok);
    if (!ok)
        context.raiseError(value, "unknown colour '" + value.text + "'");
    return color;
}

} // namespace

// Returns whether the name was recognised, which the callers pass on as their own result.
bool TQRFrame::setStoredProperty(const QString &subName, const LayoutValue &value, LayoutContext &context)
{
    if (subName == "DrawTop")
        DrawTop = value.toBool();
    else if (subName == "DrawBottom")
        DrawBottom = value.toBool();
    else if (subName == "DrawLeft")
        DrawLeft = value.toBool();
    else if (subName == "DrawRight")
        DrawRight = value.toBool();
    else if (subName == "Width")
        Width = value.toInt();
    else if (subName == "Color")
        Color = colorFrom(value, context);
    else
        return subName == "Style"; // solid lines only
    return true;
}

// ---- TQRPrintable ----

TQRPrintable::TQRPrintable(TComponent *Owner) : TComponent(Owner) {}

bool TQRPrintable::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    // The meaning of the numbers depends on the class, so the virtual setSizeValues sorts them
    // out: a band starts with height and width, a text with height and left.
    if (name == "Size.Values") {
        setSizeValues(numbersOf(value));
        return true;
    }
    if (name == "Left" || name == "Top" || name == "Width" || name == "Height")
        return true; // the designer's pixels; the report uses Size.Values
    // Cuts off the six characters of the prefix, so "Frame.DrawTop" reaches the frame as
    // "DrawTop".
    if (name.startsWith("Frame."))
        return m_frame.setStoredProperty(name.mid(6), value, context);
    if (name == "Color") {
        m_color = colorFrom(value, context);
        return true;
    }
    if (name == "Transparent") {
        m_transparent = value.toBool();
        return true;
    }
    if (name == "ParentFont") {
        m_parentFont = value.toBool();
        return true;
    }
    if (name.startsWith("Font.")) {
        // A stored font property means that the component has a font of its own. A ParentFont
        // value read later still overrides this, as the last one read wins.
        m_parentFont = false;
        return m_font.setStoredProperty(name.mid(5), value, context);
    }
    return TComponent::SetStoredProperty(name, value, context);
}

// ---- TQRBand ----

TQRBand::TQRBand(TComponent *Owner) : TQRPrintable(Owner) {}

// Appending keeps the print order. FreeNotification asks for the Notification call that takes the
// pointer out again when the text goes; without it the list would keep a dangling pointer.
void TQRBand::addText(TQRCustomLabel *text)
{
    m_texts.push_back(text);
    FreeNotification(text);
}

// Compares addresses only, so the removal of a component that is not on this band changes nothing.
// The base class is told in every case.
void TQRBand::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == opRemove)
        m_texts.erase(std::remove(m_texts.begin(), m_texts.end(), AComponent), m_texts.end());
    TQRPrintable::Notification(AComponent, Operation);
}

// A short list changes only what it gives: (500) sets the height to 50 mm and leaves the width as
// it was.
void TQRBand::setSizeValues(const std::vector<double> &values)
{
    // Bands store (height width); they always sit at the left margin.
    if (values.size() > 0)
        Size().Height = values[0];
    if (values.size() > 1)
        Size().Width = values[1];
}

bool TQRBand::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "BandType") {
        static const std::pair<const char *, TQRBandType> kinds[] = {
            {"rbTitle", rbTitle},     {"rbPageHeader", rbPageHeader},
            {"rbDetail", rbDetail},   {"rbPageFooter", rbPageFooter},
            {"rbSummary", rbSummary}, {"rbColumnHeader", rbColumnHeader}};
        // The name must match exactly, including case, and the band type changes only on a match.
        for (const auto &[text, kind] : kinds)
            if (value.text == text) {
                m_bandType = kind;
                return true;
            }
        context.raiseError(value, "unknown band type '" + value.text + "'");
    }
    if (name == "ForceNewPage")
        m_forceNewPage = value.toBool();
    else if (name == "ForceNewColumn")
        m_forceNewColumn = value.toBool();
    else if (name == "AlignToBottom")
        m_alignToBottom = value.toBool();
    else
        return TQRPrintable::SetStoredProperty(name, value, context);
    return true;
}

// Takes in labels and the classes derived from them; a child of another class is not put on the
// band's list.
void TQRBand::InsertStoredChild(TComponent *child)
{
    if (auto *text = dynamic_cast<TQRCustomLabel *>(child))
        addText(text);
}

// ---- TQuickRep ----

TQuickRep::TQuickRep(TComponent *Owner) : TComponent(Owner)
{
    // The starting font, which stays until a stored "Font." property or a caller changes it.
    m_font.Name = "Arial";
    m_font.Height = -13;
}

// Defined here, where QPrinter is a complete type: the header only declares it, and the unique_ptr
// member needs the full class to delete it.
TQuickRep::~TQuickRep() = default;

void TQuickRep::SetDataSet(TDataSet *dataSet)
{
    ReplaceLinked(m_dataSet, dataSet);
}

// Lets go of whichever pointer matches, so that the report never reads a component that is gone.
// The checks are independent, and a component the report doesn't hold matches none of them. Texts
// on a band are dropped by the band's own Notification.
void TQuickRep::Notification(TComponent *AComponent, TOperation Operation)
{
    if (Operation == opRemove) {
        if (AComponent == m_dataSet)
            m_dataSet = nullptr;
        m_bands.erase(std::remove(m_bands.begin(), m_bands.end(), AComponent), m_bands.end());
        m_texts.erase(std::remove(m_texts.begin(), m_texts.end(), AComponent), m_texts.end());
    }
    TComponent::Notification(AComponent, Operation);
}

void TQuickRep::addBand(TQRBand *band)
{
    m_bands.push_back(band);
    FreeNotification(band);
}

void TQuickRep::addText(TQRCustomLabel *text)
{
    m_texts.push_back(text);
    FreeNotification(text);
}

// Returns the first band of the type in the order they were added, so a second band of the same
// type is not found here. Callers must expect nullptr when the report has none.
TQRBand *TQuickRep::bandOfType(TQRBandType type) const
{
    for (TQRBand *band : m_bands)
        if (band->BandType() == type)
            return band;
    return nullptr;
}

// With the default page of 2970 by 2100, portrait gives a sheet width of 2100 and landscape 2970;
// sheetLength gives the other side. m_page itself is not changed, so its Width is not always the
// printed width.
double TQuickRep::sheetWidth() const
{
    return m_page.Orientation == poLandscape ? m_page.Length : m_page.Width;
}

double TQuickRep::sheetLength() const
{
    return m_page.Orientation == poLandscape ? m_page.Width : m_page.Length;
}

// A label directly on the report goes to the report's own texts, apart from those that its bands
// hold.
void TQuickRep::InsertStoredChild(TComponent *child)
{
    if (auto *band = dynamic_cast<TQRBand *>(child))
        addBand(band);
    else if (auto *text = dynamic_cast<TQRCustomLabel *>(child))
        addText(text);
}

bool TQuickRep::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "DataSet") {
        // A component that is not a dataset casts to nullptr, which leaves the report without one.
        context.bindReference(
            value, [this](TComponent *component) { SetDataSet(dynamic_cast<TDataSet *>(component)); });
        return true;
    }
    if (name == "Page.Values") {
        // Stored as bottom margin, length, top margin, width, left margin, right margin, column space.
        const std::vector<double> v = numbersOf(value);
        // The indexes 0 to 6 below rely on exactly seven numbers.
        if (v.size() != 7)
            context.raiseError(value, "Page.Values needs seven numbers");
        m_page.BottomMargin = v[0];
        m_page.Length = v[1];
        m_page.TopMargin = v[2];
        m_page.Width = v[3];
        m_page.LeftMargin = v[4];
        m_page.RightMargin = v[5];
        m_page.ColumnSpace = v[6];
        return true;
    }
    if (name == "Page.Orientation") {
        // Any text other than "poLandscape" counts as portrait.
        m_page.Orientation = value.text == "poLandscape" ? poLandscape : poPortrait;
        return true;
    }
    if (name == "Page.PaperSize") {
        // Names other than these two become Default instead of raising an error.
        m_page.PaperSize = value.text == "Letter" ? Letter : value.text == "A4" ? A4 : Default;
        return true;
    }
    if (name == "Page.Columns") {
        m_page.Columns = value.toInt();
        return true;
    }
    if (name == "Options") {
        // The stored list replaces the earlier options instead of adding to them. Each name sets
        // one bit: FirstPageHeader with LastPageFooter gives 1 | 2 = 3.
        m_options = 0;
        for (const QString &option : value.toStringList()) {
            if (option == "FirstPageHeader")
                m_options |= FirstPageHeader;
            else if (option == "LastPageFooter")
                m_options |= LastPageFooter;
            else if (option == "Compression")
                m_options |= Compression;
            else
                context.raiseError(value, "unknown report option '" + option + "'");
        }
        return true;
    }
    if (name == "PrintIfEmpty") {
        m_printIfEmpty = value.toBool();
        return true;
    }
    if (name == "ReportTitle") {
        m_reportTitle = value.toString();
        return true;
    }
    if (name == "PrinterSettings.Copies")
        m_printerSettings.Copies = value.toInt();
    else if (name == "PrinterSettings.Duplex")
        m_printerSettings.Duplex = value.toBool();
    else if (name == "PrinterSettings.FirstPage")
        m_printerSettings.FirstPage = value.toInt();
    else if (name == "PrinterSettings.LastPage")
        m_printerSettings.LastPage = value.toInt();
    else if (name == "PrinterSettings.OutputBin")
        m_printerSettings.OutputBin = value.toString();
    else if (name.startsWith("Frame."))
        return m_frame.setStoredProperty(name.mid(6), value, context);
    else if (name.startsWith("Font."))
        return m_font.setStoredProperty(name.mid(5), value, context);
    else if (name == "Left" || name == "Top" || name == "Width" || name == "Height" || name == "SnapToGrid" ||
             name == "Units" || name == "Zoom")
        ; // the designer's view of the report; no effect on the pages
    else
        return TComponent::SetStoredProperty(name, value, context);
    return true;
}

// Runs the whole preview before it returns: it opens the window, generates the pages into the
// window's store, then waits. Pending events are handled even when the report turns out to be busy
// and the call does nothing more.
void TQuickRep::Preview()
{
    QCoreApplication::processEvents();
    if (m_busy)
        return;
    m_busy = true;
    auto window = std::make_unique<QRPreviewWindow>(*this);
    m_preview = window.get();
    // Clears the state on every way out, early returns and exceptions included. It is declared
    // after the window and so destroyed before it, which means m_preview is already null when the
    // window is deleted.
    struct Reset {
        TQuickRep *report;
        ~Reset()
        {
            report->m_preview = nullptr;
            report->m_busy = false;
        }
    } reset{this};

    window->setWindowTitle(m_reportTitle.isEmpty() ? QStringLiteral("Print Preview") : m_reportTitle);
    window->showMaximized();
    window->setGenerating(true);
    // The callbacks hold a plain pointer; the window is declared before the sink and the
    // generator, so it outlives both.
    QRPreviewWindow *shown = window.get();
    // A count of 0 tells the window that its pages were cleared, any other count that one was
    // added. The hook comes last, so it finds the window already up to date.
    QRStoreSink sink(window->pageStore(), [shown](int pages) {
        if (pages == 0)
            shown->pagesCleared();
        else
            shown->pageAdded();
        if (const auto &hook = qr_hooks::pageHandler())
            hook(shown, pages);
    });
    QRGenerator generator(*this);
    // The second argument is the test for cancelling: closing the window or ending the application
    // stops the run.
    const QRGenerator::Result result = generator.run(
        sink, [shown] { return shown->closed() || applicationEnding(); }, true);
    window->setGenerating(false);
    // onClosed is set only in waitForPreview, so a window closed during the generation could not
    // end that loop. The wait must not start in that case.
    if (result == QRGenerator::Cancelled || window->closed() || applicationEnding())
        return;
    waitForPreview();
}

void TQuickRep::waitForPreview()
{
    // The preview's own loop runs until the window closes or the run ends
    // (Terminate ends every open wait, from whichever window asked for it).
    QEventLoop loop;
    const OpenLoop open([&loop] { loop.exit(); });
    // Refers to the local loop, so it has to be taken off again before this method returns.
    m_preview->onClosed = [&loop] { loop.exit(); };
    // A test's handler acts from inside the wait.
    std::exception_ptr hookError;
    // The lambda captures its own copy of the handler, so it doesn't depend on the hook staying
    // set until the loop gets to it.
    if (const auto &hook = qr_hooks::previewHandler())
        testing_hooks::detail::postIntoLoop(
            &loop, [this, hook] { hook(*m_preview); }, [&loop] { loop.exit(); }, hookError);
    loop.exec();
    m_preview->onClosed = nullptr;
    // Qt's event loop is not made to pass exceptions through, so the handler's exception is
    // carried out in hookError and thrown again once the loop has ended.
    if (hookError)
        std::rethrow_exception(hookError);
}

// The strings are the class names that stored layouts use, so they must stay the same even if a
// C++ class is renamed.
void RegisterReportClasses()
{
    RegisterComponentClass<TQuickRep>("TQuickRep");
    RegisterComponentClass<TQRBand>("TQRBand");
    RegisterComponentClass<TQRLabel>("TQRLabel");
    RegisterComponentClass<TQRDBText>("TQRDBText");
    RegisterComponentClass<TQRSysData>("TQRSysData");
}
