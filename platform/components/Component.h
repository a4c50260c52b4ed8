// Components and the contract between them and the stored-layout reader.
//
// A window's layout is a text file beside its unit (compiled in as a resource):
//
//   object Form2: TForm2
//     Caption = "Поиск"
//     Font.Height = -11
//     BorderIcons = [biSystemMenu, biMinimize]
//     object Edit1: TEdit
//       Left = 0
//       OnKeyPress = Edit1KeyPress
//     end
//     object Query1: TQuery
//       SQL.Strings = ("select *" "from zakaz")
//     end
//     object DBGrid1: TDBGrid
//       DataSource = Form1.DataSource1
//       Columns = <
//         item
//           FieldName = "Cena"
//         end>
//     end
//   end
//
// The reader creates each component by class name with the window as owner (and
// the enclosing control as parent), assigns it to the member the window class
// registered under that name, and hands every property to the component's
// SetStoredProperty. Event properties name handlers the window registered;
// references to components of windows not yet created stay pending until the
// window is created. Loaded() runs on every component once the whole layout is in.
#pragma once

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <QVariant>
#include <any>
#include <functional>
#include <memory>
#include <vector>

class TComponent;

// A stored value of the wrong kind ("integer expected"); the reader adds the file
// and line of the value before it reports it.
class ELayoutError : public Exception {
  public:
    explicit ELayoutError(const String &message);
};

// One stored value: an integer, a float, a string, an identifier (true, alClient,
// a handler or a component name, "Form1.DataSource1"), a set ([a, b]), a list
// of values (("a" "b")), or a collection (<item ... end>) of property lists.
struct LayoutValue {
    enum Kind { Integer, Float, String, Identifier, Set, List, Collection };
    Kind kind = Integer;
    qint64 integer = 0;
    double number = 0;
    QString text;                   // String and Identifier
    std::vector<LayoutValue> items; // Set and List
    struct Property;
    std::vector<std::vector<Property>> collection; // Collection: one property list per item
    int line = 0;                                  // where it stands in its file

    int toInt() const; // Integer (Float truncated) or raises
    double toDouble() const;
    bool toBool() const;              // Identifier true/false
    QString toString() const;         // String or Identifier
    QStringList toStringList() const; // List of strings, or Set of identifiers
};

struct LayoutValue::Property {
    QString name;
    LayoutValue value;
    int line = 0;
};

// What the reader offers a component while its properties are set.
class LayoutContext {
  public:
    virtual ~LayoutContext() = default;
    // The handler the window class registered under `name`, as the given event type.
    // Raises a layout error naming the file and line when it is absent or of another type.
    template <class Event> Event handler(const LayoutValue &value)
    {
        std::any found = findHandler(value);
        if (auto *event = std::any_cast<Event>(&found))
            return *event;
        raiseError(value, "handler '" + value.text + "' has the wrong signature");
        return Event();
    }
    // Calls `bind` with the component named by `value` ("DataSource1" on this window,
    // "Form1.DataSource1" on another) now, or once that window or module exists.
    virtual void bindReference(const LayoutValue &value, std::function<void(TComponent *)> bind) = 0;
    [[noreturn]] virtual void raiseError(const LayoutValue &value, const QString &message) = 0;
    virtual QString fileName() const = 0;
    // The place of the identifier `value` in `names` (alClient among the alignments);
    // raises "unknown <what> '<identifier>'" when it is none of them.
    int identifierIndex(const LayoutValue &value, const QStringList &names, const QString &what);

  protected:
    virtual std::any findHandler(const LayoutValue &value) = 0;
};

enum TOperation { opInsert, opRemove };

// A component has an owner that frees it, a name its owner finds it by, and the
// free-notification links to the components it points at. Pointers between
// components go through these links: a component that keeps a pointer at another
// (in its own window or in another) calls FreeNotification on it and clears the
// pointer in Notification(other, opRemove), which arrives while the other goes,
// before its memory is freed; so no pointer between components ever dangles.
//
// Invariants kept here:
//  - The link is mutual: whichever of the two goes first, the other hears
//    opRemove and both forget the link. A component never hears of itself.
//  - The owner hears opInsert for every component it comes to own (from that
//    component's constructor, so only its identity may be used) and opRemove for
//    every one that leaves it.
//  - A component going away hears nothing more after its own notifications.
class TComponent : public TObject {
  public:
    explicit TComponent(TComponent *Owner);
    // Tells every linked component that this one goes, frees the owned components
    // (last created first) and leaves the owner.
    ~TComponent() override;
    TComponent(const TComponent &) = delete;
    TComponent &operator=(const TComponent &) = delete;

    String Name() const { return m_name; }
    void SetName(const String &name) { m_name = name; }
    TComponent *Owner() const { return m_owner; }
    int ComponentCount() const { return int(m_components.size()); }
    TComponent *Components(int index) const { return m_components.at(index); }
    TComponent *FindComponent(const String &name) const;
    bool Destroying() const { return m_destroying; }
    // True while the layout reader sets the component's stored properties.
    bool Loading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }

    // ---- stored layout ----
    // Returns false for a property this class does not know; the reader then reports it.
    virtual bool SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &context);
    // Runs once the whole layout of the owning window has been read.
    virtual void Loaded() {}
    // Called when a child object of the layout (object ... end) is placed inside this one.
    virtual void InsertStoredChild(TComponent *child);

    // ---- free-notification ----
    // Links this component and AComponent: each hears Notification(other, opRemove)
    // when the other goes. Linking twice keeps one link; nullptr, this, and a
    // component whose going has been told already are ignored.
    void FreeNotification(TComponent *AComponent);
    // Drops the link, on both sides.
    void RemoveFreeNotification(TComponent *AComponent);

  protected:
    // AComponent was inserted into or removed from this owner's components, or a
    // linked component is going (opRemove). When it comes from a destructor, the
    // parts of AComponent below TComponent are gone already: compare the pointer,
    // never call it. Overrides clear what points at AComponent, then call this.
    virtual void Notification(TComponent *AComponent, TOperation Operation);
    // Points `pointer` at `value` and moves the free-notification link from the
    // component it pointed at to the new one, so the pointer is cleared (in the
    // override of Notification) whichever goes first.
    template <class Target> void ReplaceLinked(Target *&pointer, Target *value)
    {
        if (pointer == value)
            return;
        RemoveFreeNotification(pointer);
        pointer = value;
        FreeNotification(pointer);
    }
    // Frees the owned components, last created first. Derived destructors call it
    // first so that the owned components go while the owner is still whole.
    void DestroyComponents();

  private:
    void insertComponent(TComponent *component);
    void removeComponent(TComponent *component);
    void removeFreeNotifications();
    String m_name;
    TComponent *m_owner = nullptr;
    std::vector<TComponent *> m_components;
    std::vector<TComponent *> m_freeNotifies; // linked both ways, each once
    bool m_freeNotified = false;              // its going has been told: no new links
    bool m_destroying = false;
    bool m_loading = false;
};

// Creates components by class name for the layout reader.
class ComponentRegistry {
  public:
    using Factory = std::function<TComponent *(TComponent *owner)>;
    static void registerClass(const QString &className, Factory factory);
    static TComponent *create(const QString &className, TComponent *owner); // nullptr if unknown
    static bool knows(const QString &className);
};

// Each layer registers its classes in one function (RegisterDataClasses,
// RegisterControlsClasses, RegisterDBControlsClasses, RegisterReportClasses);
// RegisterPlatformClasses() in platform/PlatformClasses.h calls them all.
template <class Class> void RegisterComponentClass(const QString &className)
{
    ComponentRegistry::registerClass(className,
                                     [](TComponent *owner) -> TComponent * { return new Class(owner); });
}
