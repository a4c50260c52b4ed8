// Driving an edit's right-click menu as the user does: open it, then close it
// with Esc or with its Paste.
#pragma once

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace context_menu {

// Opens the line edit's right-click menu; the menu shown, or nullptr.
inline QMenu *open(QLineEdit *line)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), line->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(line, &event);
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

inline QAction *pasteAction(QMenu *menu)
{
    for (QAction *action : menu->actions())
        if (action->text().remove('&').startsWith("Paste"))
            return action;
    return nullptr;
}

// After the menu has closed: the offscreen platform, unlike X11, moved the
// window activation to the menu and hands none back; the window system would
// give it back to the window, so do that.
inline void afterClosing(QWidget *window)
{
    QApplication::processEvents();
    if (!QApplication::activeWindow())
        QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

// Closes the menu with Esc.
inline void escape(QMenu *menu, QWidget *window)
{
    QTest::keyClick(menu, Qt::Key_Escape);
    afterClosing(window);
}

// Chooses Paste with the mouse; false when the menu has no enabled Paste.
inline bool paste(QMenu *menu, QWidget *window)
{
    QAction *action = pasteAction(menu);
    if (!action || !action->isEnabled())
        return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    afterClosing(window);
    return true;
}

} // namespace context_menu
