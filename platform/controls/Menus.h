// Main menu and its items; a form's Menu shows as its menu bar.
#pragma once

#include "forms/Component.h"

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
    String m_caption;
    std::vector<TMenuItem *> m_items;
    TMenuItem *m_parent = nullptr;
    QAction *m_action;
    QMenu *m_menu = nullptr;
};

class TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent *Owner);
    ~TMainMenu() override;
    int Count() const { return int(m_items.size()); }
    TMenuItem *Items(int index) const { return m_items.at(index); }
    // Builds the menu bar of the window that shows this menu.
    void attachTo(QMenuBar *bar);
    bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context) override;
    void InsertStoredChild(TComponent *child) override;

private:
    std::vector<TMenuItem *> m_items;
};
