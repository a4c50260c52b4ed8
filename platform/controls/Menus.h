// Main menu and its items; a form's Menu shows as its menu bar.
#pragma once

#include "platform/forms/Forms.h"

#include <QPointer>

class QMenuBar;
class QMenu;
class QAction;

class TMenuItem : public TComponent {
  public:
    explicit TMenuItem(TComponent *Owner);
    ~TMenuItem() override;
    String Caption() const { return m_caption; }
    void SetCaption(const String &caption);
    int Count() const { return int(m_items.size()); }
    TMenuItem *Items(int index) const { return m_items.at(index); }
    TMenuItem *Parent() const { return m_parent; }
    bool Enabled() const;
    // What choosing the item does: its OnClick (errors propagate).
    void Click();
    TNotifyEvent OnClick;
    QAction *action() const { return m_action; }
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void InsertStoredChild(TComponent *child) override;

  private:
    friend class TMainMenu;
    void add(TMenuItem *item);
    void remove(TMenuItem *item);
    void ensureMenu();
    QMenuBar *menuBar() const; // the bar this item's menu drops from, if any
    String m_caption;
    std::vector<TMenuItem *> m_items;
    TMenuItem *m_parent = nullptr;
    TMainMenu *m_mainMenu = nullptr; // for an item on the menu bar
    QAction *m_action;
    QMenu *m_menu = nullptr;
};

class TMainMenu : public TComponent, public TMenuBarSource {
  public:
    explicit TMainMenu(TComponent *Owner);
    ~TMainMenu() override;
    int Count() const { return int(m_items.size()); }
    TMenuItem *Items(int index) const { return m_items.at(index); }
    // Builds the menu bar of the window that shows this menu.
    void attachTo(QMenuBar *bar) override;
    TMainMenu *mainMenu() override { return this; }
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void InsertStoredChild(TComponent *child) override;

  private:
    friend class TMenuItem;
    void rebuild();
    std::vector<TMenuItem *> m_items;
    QPointer<QMenuBar> m_bar;
};
