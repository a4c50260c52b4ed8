// The record navigator: ten buttons side by side that act on the dataset of its
// data source. The buttons never take the focus, so pressing one leaves the caret
// (and any text being typed) where it was; the dataset's Post and settling write
// that text into the row first.
#include "DBCtrls.h"

#include "NavigatorGlyphs.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Forms.h"

#include <QAbstractButton>
#include <QPainter>
#include <QResizeEvent>
#include <array>
#include <vector>

namespace {

// Shows a row of record buttons and turns each click into one call on the linked dataset. The link
// reports dataset changes to updateButtons, which recomputes which buttons are enabled, while a
// click travels through BtnClick to the dataset and then to OnClick. One number identifies a
// button everywhere: it indexes this name table, the widget array and the enabled flags, and is
// the bit position in the visible set. The entries here must therefore stay in the order of
// TNavigateBtn.
const char *const ButtonNames[NavigateButtonCount] = {"nbFirst",  "nbPrior",  "nbNext", "nbLast",
                                                      "nbInsert", "nbDelete", "nbEdit", "nbPost",
                                                      "nbCancel", "nbRefresh"};

// One navigator button: a frame (raised, or only under the mouse when flat) and
// its glyph, grey while disabled.
class NavButton : public QAbstractButton {
  public:
    NavButton(TNavigateBtn kind, QWidget *parent) : QAbstractButton(parent), m_kind(kind)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setObjectName(ButtonNames[kind]);
    }
    bool flat = false;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPalette &pal = palette();
        const QRect area = rect();
        painter.fillRect(area, pal.color(QPalette::Button));
        const bool down = isDown();
        // A flat button gets its frame only while pressed, or while the mouse is over it and it is
        // enabled, so a disabled flat button stays frameless under the mouse.
        if (!flat || down || (underMouse() && isEnabled())) {
            const QColor light = pal.color(QPalette::Light), dark = pal.color(QPalette::Dark);
            // Light on the top and left with dark on the bottom and right looks raised; swapping
            // the two colours while pressed makes the same lines look sunken.
            painter.setPen(down ? dark : light);
            painter.drawLine(area.topLeft(), area.topRight());
            painter.drawLine(area.topLeft(), area.bottomLeft());
            painter.setPen(down ? light : dark);
            painter.drawLine(area.bottomLeft(), area.bottomRight());
            painter.drawLine(area.topRight(), area.bottomRight());
        }
        // The glyph moves one pixel right and down with the press, so the face seems to sink with
        // the frame.
        QRect glyphArea = area;
        if (down)
            glyphArea.translate(1, 1);
        const QColor ink = isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Mid);
        drawNavigatorGlyph(painter, m_kind, glyphArea, ink);
    }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        // The frame of a flat button depends on underMouse, so entering and leaving must both
        // trigger a repaint.
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

  private:
    TNavigateBtn m_kind;
};

} // namespace

// The navigator's widget: lays out the visible buttons in equal widths, the
// pixels that do not divide evenly going one each to the leftmost buttons.
class TDBNavigator::Buttons : public QWidget {
  public:
    explicit Buttons(TDBNavigator *navigator) : m_navigator(navigator)
    {
        setFocusPolicy(Qt::NoFocus);
        for (int i = 0; i < NavigateButtonCount; ++i) {
            const auto kind = TNavigateBtn(i);
            // The button is a child of this widget, which deletes it. The click handler captures
            // kind by value, so each button keeps its own action after the loop has moved on.
            auto *button = new NavButton(kind, this);
            // Caught here: an error must not unwind through Qt's signal code (undefined behaviour).
            QObject::connect(button, &QAbstractButton::clicked, this,
                             [this, kind] { InvokeEvent([this, kind] { m_navigator->BtnClick(kind); }); });
            buttons[i] = button;
        }
    }
    // Runs on every resize and whenever the visible set changes. Hidden buttons take no space; the
    // remaining ones close up from the left in enum order.
    void arrange()
    {
        std::vector<NavButton *> shown;
        for (int i = 0; i < NavigateButtonCount; ++i) {
            const bool visible = m_navigator->VisibleButtons() & (1 << i);
            buttons[i]->setVisible(visible);
            if (visible)
                shown.push_back(buttons[i]);
        }
        // With no button shown there is nothing to place, and the division below would be by zero.
        if (shown.empty())
            return;
        const int count = int(shown.size());
        // For example, 243 pixels over 10 buttons give base 24 and extra 3: the first three
        // buttons are 25 wide and the other seven 24, which fills 75 + 168 = 243 exactly.
        const int base = width() / count, extra = width() % count;
        int x = 0;
        for (int i = 0; i < count; ++i) {
            const int w = base + (i < extra ? 1 : 0);
            shown[i]->setGeometry(x, 0, w, height());
            x += w;
        }
    }
    std::array<NavButton *, NavigateButtonCount> buttons{};

  protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        arrange();
    }

  private:
    TDBNavigator *m_navigator;
};

// Every change of the dataset's state or position can change which buttons apply.
class TDBNavigator::Link : public TDataLink {
  public:
    explicit Link(TDBNavigator *navigator) : m_navigator(navigator) {}
    void ActiveChanged() override { m_navigator->updateButtons(); }
    void DataSetChanged() override { m_navigator->updateButtons(); }
    void DataSetScrolled(int) override { m_navigator->updateButtons(); }
    void EditingChanged() override { m_navigator->updateButtons(); }
    void RecordChanged(TField *) override { m_navigator->updateButtons(); }

  private:
    TDBNavigator *m_navigator;
};

TDBNavigator::TDBNavigator(TComponent *Owner)
    : TWinControl(Owner), m_link(std::make_unique<Link>(this)), m_buttons(new Buttons(this))
{
    setWidget(m_buttons);
    SetTabStop(false);
    // Sets the initial state, in which every button is disabled until an active dataset is linked.
    updateButtons();
}

TDBNavigator::~TDBNavigator()
{
    // Must come before the link is detached: detaching may notify the link, and updateButtons
    // would then work on a navigator that is being torn down.
    m_destroying = true;
    m_link->SetDataSource(nullptr);
}

TDataSource *TDBNavigator::DataSource() const
{
    return m_link->DataSource();
}

void TDBNavigator::SetDataSource(TDataSource *source)
{
    m_link->SetDataSource(source);
    // Refreshes here as well, so the buttons match the new source even if the link sent no
    // notification.
    updateButtons();
}

void TDBNavigator::SetFlat(bool flat)
{
    m_flat = flat;
    for (auto *button : m_buttons->buttons) {
        button->flat = flat;
        // The flag is a plain member, so changing it repaints nothing by itself.
        button->update();
    }
}

void TDBNavigator::SetVisibleButtons(TButtonSet buttons)
{
    // Bits that belong to no button are dropped, so the stored set holds only real ones.
    m_visibleButtons = buttons & AllNavigateButtons;
    m_buttons->arrange();
}

QWidget *TDBNavigator::buttonWidget(TNavigateBtn Button) const
{
    // An out-of-range value makes at() throw instead of reading past the array.
    return m_buttons->buttons.at(Button);
}

bool TDBNavigator::ButtonEnabled(TNavigateBtn Button) const
{
    return m_buttons->buttons.at(Button)->isEnabled();
}

void TDBNavigator::updateButtons()
{
    if (m_destroying)
        return;
    // All flags start false, so a missing or closed dataset disables every button.
    std::array<bool, NavigateButtonCount> enabled{};
    TDataSet *dataSet = m_link->DataSet();
    if (dataSet && dataSet->Active()) {
        const bool canModify = dataSet->CanModify();
        const bool editing = dataSet->State() == dsEdit || dataSet->State() == dsInsert;
        // For example, in the middle of a modifiable dataset that is not being edited, everything
        // is enabled except Post and Cancel. Starting an edit enables those two and disables Edit.
        enabled[nbFirst] = enabled[nbPrior] = !dataSet->Bof();
        enabled[nbNext] = enabled[nbLast] = !dataSet->Eof();
        enabled[nbInsert] = canModify;
        enabled[nbDelete] = canModify && !dataSet->IsEmpty();
        enabled[nbEdit] = canModify && !editing;
        enabled[nbPost] = enabled[nbCancel] = canModify && editing;
        enabled[nbRefresh] = canModify;
    }
    for (int i = 0; i < NavigateButtonCount; ++i)
        m_buttons->buttons[i]->setEnabled(enabled[i]);
}

// Performs the button's action, then reports it. An exception from the dataset skips OnClick; for
// clicks it is caught by the InvokeEvent wrapper in Buttons.
void TDBNavigator::BtnClick(TNavigateBtn Button)
{
    TDataSet *dataSet = m_link->DataSet();
    if (dataSet && dataSet->Active()) {
        switch (Button) {
        case nbFirst:
            dataSet->First();
            break;
        case nbPrior:
            dataSet->Prior();
            break;
        case nbNext:
            dataSet->Next();
            break;
        case nbLast:
            dataSet->Last();
            break;
        case nbInsert:
            dataSet->Insert();
            break;
        case nbDelete:
            // The question is asked only when confirmation is on. Declining it skips the deletion,
            // but OnClick below still runs.
            if (!m_confirmDelete || ::ConfirmDelete())
                dataSet->Delete();
            break;
        case nbEdit:
            dataSet->Edit();
            break;
        case nbPost:
            dataSet->Post();
            break;
        case nbCancel:
            dataSet->Cancel();
            break;
        case nbRefresh:
            dataSet->Refresh();
            break;
        }
    }
    // Runs even when there was no active dataset to act on, so a handler cannot take the call as
    // proof that something was done.
    if (OnClick)
        OnClick(this, Button);
}

bool TDBNavigator::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "DataSource") {
        // The reference is handed over through a callback. A component that is not a data source
        // casts to nullptr, which leaves the navigator unlinked.
        context.bindReference(
            value, [this](TComponent *component) { SetDataSource(dynamic_cast<TDataSource *>(component)); });
        return true;
    }
    if (name == "Flat") {
        SetFlat(value.toBool());
        return true;
    }
    if (name == "ConfirmDelete") {
        SetConfirmDelete(value.toBool());
        return true;
    }
    if (name == "VisibleButtons") {
        // The list replaces the whole set: nbFirst and nbPost give bits 0 and 7, so 1 + 128 = 129.
        // Repeated names change nothing, and an empty list hides all buttons.
        TButtonSet buttons = 0;
        for (const QString &item : value.toStringList()) {
            int index = -1;
            for (int i = 0; i < NavigateButtonCount; ++i)
                if (item.compare(QLatin1String(ButtonNames[i]), Qt::CaseInsensitive) == 0)
                    index = i;
            if (index < 0)
                context.raiseError(value, "unknown navigator button '" + item + "'");
            buttons |= 1 << index;
        }
        SetVisibleButtons(buttons);
        return true;
    }
    if (name == "OnClick") {
        OnClick = context.handler<ENavClick>(value);
        return true;
    }
    if (name == "Hints" || name == "ShowHint")
        return true; // tool tips are not shown
    return TWinControl::SetStoredProperty(name, value, context);
}
