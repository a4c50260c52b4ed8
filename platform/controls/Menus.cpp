// Main menu and menu items over QMenuBar, QMenu and QAction.
#include "Menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

TMenuItem::TMenuItem(TComponent *Owner) : TComponent(Owner), m_action(new QAction)
{
    // Caught here: an error must not unwind through Qt's signal code (undefined behaviour).
    QObject::connect(m_action, &QAction::triggered, m_action, [this] { InvokeEvent([this] { Click(); }); });
}

TMenuItem::~TMenuItem()
{
    DestroyComponents();
    for (TMenuItem *item : m_items)
        item->m_parent = nullptr;
    if (m_parent)
        m_parent->remove(this);
    if (m_mainMenu) {
        auto &items = m_mainMenu->m_items;
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
    }
    delete m_action; // leaves every menu that shows it
    delete m_menu;
}

void TMenuItem::SetCaption(const String &caption)
{
    m_caption = caption;
    m_action->setText(caption);
    m_action->setSeparator(caption == "-");
    if (m_menu)
        m_menu->setTitle(caption);
}

bool TMenuItem::Enabled() const
{
    return m_action->isEnabled();
}

void TMenuItem::Click()
{
    if (OnClick)
        OnClick(this);
}

void TMenuItem::ensureMenu()
{
    if (m_menu)
        return;
    m_menu = new QMenu;
    m_menu->setTitle(m_caption);
    m_action->setMenu(m_menu);
    // A drop-down is a window of its own and would take the system's menu font,
    // larger than the bar's; it shows in the font of the bar it drops from.
    QObject::connect(m_menu, &QMenu::aboutToShow, m_menu, [this] {
        if (QMenuBar *bar = menuBar())
            m_menu->setFont(bar->font());
    });
}

QMenuBar *TMenuItem::menuBar() const
{
    const TMenuItem *item = this;
    while (item->m_parent)
        item = item->m_parent;
    return item->m_mainMenu ? item->m_mainMenu->m_bar.data() : nullptr;
}

void TMenuItem::add(TMenuItem *item)
{
    ensureMenu();
    item->m_parent = this;
    m_items.push_back(item);
    m_menu->addAction(item->m_action);
}

void TMenuItem::remove(TMenuItem *item)
{
    m_items.erase(std::remove(m_items.begin(), m_items.end(), item), m_items.end());
    if (m_menu)
        m_menu->removeAction(item->m_action);
}

void TMenuItem::InsertStoredChild(TComponent *child)
{
    if (auto *item = dynamic_cast<TMenuItem *>(child))
        add(item);
}

bool TMenuItem::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "Caption") {
        SetCaption(value.toString());
    } else if (name == "OnClick") {
        OnClick = context.handler<TNotifyEvent>(value);
    } else if (name == "Enabled") {
        m_action->setEnabled(value.toBool());
    } else if (name == "Visible") {
        m_action->setVisible(value.toBool());
    } else if (name == "Checked") {
        m_action->setCheckable(true);
        m_action->setChecked(value.toBool());
    } else if (name == "ShortCut" || name == "Hint" || name == "GroupIndex" || name == "RadioItem") {
        // No item of the program's menus has a shortcut or a hint.
    } else {
        return TComponent::SetStoredProperty(name, value, context);
    }
    return true;
}

TMainMenu::TMainMenu(TComponent *Owner) : TComponent(Owner) {}

TMainMenu::~TMainMenu()
{
    DestroyComponents();
    for (TMenuItem *item : m_items)
        item->m_mainMenu = nullptr;
    if (m_bar)
        m_bar->clear();
}

void TMainMenu::attachTo(QMenuBar *bar)
{
    m_bar = bar;
    rebuild();
}

void TMainMenu::rebuild()
{
    if (!m_bar)
        return;
    m_bar->clear();
    for (TMenuItem *item : m_items)
        m_bar->addAction(item->m_action);
}

void TMainMenu::InsertStoredChild(TComponent *child)
{
    if (auto *item = dynamic_cast<TMenuItem *>(child)) {
        item->m_mainMenu = this;
        m_items.push_back(item);
        rebuild();
    }
}

bool TMainMenu::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context)
{
    if (name == "AutoHotkeys" || name == "AutoLineReduction")
        return true; // captions stand exactly as stored
    return TComponent::SetStoredProperty(name, value, context);
}
