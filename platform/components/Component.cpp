// Components, ownership, stored values and the class registry of the layout reader.
#include "platform/components/Component.h"

#include <QHash>
#include <algorithm>
#include <climits>

// Converts stored layout values to C++ types, keeps the ownership tree and the mutual links
// between components, and creates components by class name. A value of the wrong kind throws
// ELayoutError. An owner holds its children in m_components, which a child joins in its
// constructor and leaves in its destructor, while m_freeNotifies on both ends of a link lets
// either one tell the other that it goes. Destruction keeps a fixed order: linked components hear
// first, then the owned ones are freed, then the owner drops its entry.
ELayoutError::ELayoutError(const String &message) : Exception(message) {}

// ---- LayoutValue ----

int LayoutValue::toInt() const
{
    if (kind == Integer) {
        // Values up to UINT_MAX pass, so unsigned 32-bit numbers are accepted too; 4294967295
        // comes out as -1.
        if (integer < INT_MIN || integer > UINT_MAX)
            throw ELayoutError("integer out of range");
        return int(integer);
    }
    if (kind == Float)
        return int(number);
    throw ELayoutError("integer expected");
}

double LayoutValue::toDouble() const
{
    if (kind == Float)
        return number;
    if (kind == Integer)
        return double(integer);
    throw ELayoutError("number expected");
}

bool LayoutValue::toBool() const
{
    if (kind == Identifier) {
        if (text.compare("true", Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare("false", Qt::CaseInsensitive) == 0)
            return false;
    }
    throw ELayoutError("True or False expected");
}

QString LayoutValue::toString() const
{
    if (kind == String || kind == Identifier)
        return text;
    throw ELayoutError("string expected");
}

QStringList LayoutValue::toStringList() const
{
    if (kind != List && kind != Set)
        throw ELayoutError("list expected");
    QStringList result;
    for (const LayoutValue &item : items) {
        // Only a List is checked item by item; a Set's items give their text whatever their kind.
        if (kind == List && item.kind != String)
            throw ELayoutError("string expected");
        result << item.text;
    }
    return result;
}

// ---- LayoutContext ----

int LayoutContext::identifierIndex(const LayoutValue &value, const QStringList &names, const QString &what)
{
    // The match is case-sensitive, and a value that is neither string nor identifier already
    // throws in toString.
    const int index = int(names.indexOf(value.toString()));
    if (index < 0)
        raiseError(value, "unknown " + what + " '" + value.text + "'");
    return index;
}

// ---- TComponent ----

TComponent::TComponent(TComponent *Owner) : m_owner(Owner)
{
    if (m_owner)
        m_owner->insertComponent(this);
}

TComponent::~TComponent()
{
    m_destroying = true;
    removeFreeNotifications();
    // Virtual calls on this object now reach TComponent's own Notification, so an override hears
    // of its children going only if the derived destructor called DestroyComponents earlier.
    DestroyComponents();
    if (m_owner)
        m_owner->removeComponent(this);
}

void TComponent::removeFreeNotifications()
{
    // Set before the loop so that a recipient cannot link itself again and keep the list from
    // emptying.
    m_freeNotified = true;
    // A recipient may drop or make links while it hears of this one, so take
    // one entry at a time.
    while (!m_freeNotifies.empty()) {
        TComponent *other = m_freeNotifies.back();
        m_freeNotifies.pop_back();
        auto &back = other->m_freeNotifies;
        // Both entries are gone before the call, and nothing here touches other after its handler
        // returns.
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        other->Notification(this, opRemove);
    }
}

void TComponent::FreeNotification(TComponent *AComponent)
{
    if (!AComponent || AComponent == this || m_freeNotified || AComponent->m_freeNotified)
        return;
    // Links are stored on both sides, so searching one list is enough to find a duplicate.
    if (std::find(m_freeNotifies.begin(), m_freeNotifies.end(), AComponent) != m_freeNotifies.end())
        return;
    m_freeNotifies.push_back(AComponent);
    AComponent->m_freeNotifies.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent *AComponent)
{
    if (!AComponent)
        return;
    m_freeNotifies.erase(std::remove(m_freeNotifies.begin(), m_freeNotifies.end(), AComponent),
                         m_freeNotifies.end());
    auto &back = AComponent->m_freeNotifies;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::Notification(TComponent *, TOperation) {}

void TComponent::DestroyComponents()
{
    m_destroying = true;
    // Invariant: every entry is alive; a component removes itself from this list
    // when it goes, so take the last one out before freeing it.
    while (!m_components.empty()) {
        TComponent *last = m_components.back();
        m_components.pop_back();
        // With no owner set, the child's destructor skips removeComponent, so opRemove is not sent
        // a second time from there.
        last->m_owner = nullptr;
        Notification(last, opRemove);
        delete last;
    }
}

TComponent *TComponent::FindComponent(const String &name) const
{
    // Unnamed components hold an empty name, which an empty search would otherwise match.
    if (name.isEmpty())
        return nullptr;
    for (TComponent *component : m_components)
        if (component->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return component;
    return nullptr;
}

bool TComponent::SetStoredProperty(const String &name, const LayoutValue &value, LayoutContext &)
{
    // Designer bookkeeping that has no effect at run time.
    static const QStringList ignored{"Tag", "DesignInfo"};
    Q_UNUSED(value);
    return ignored.contains(name);
}

void TComponent::InsertStoredChild(TComponent *) {}

void TComponent::insertComponent(TComponent *component)
{
    m_components.push_back(component);
    Notification(component, opInsert);
}

void TComponent::removeComponent(TComponent *component)
{
    auto it = std::find(m_components.begin(), m_components.end(), component);
    if (it == m_components.end())
        return;
    m_components.erase(it);
    Notification(component, opRemove);
}

// ---- ComponentRegistry ----

namespace {
QHash<QString, ComponentRegistry::Factory> &factories()
{
    // Built on first use, so registration works even during static initialisation.
    static QHash<QString, ComponentRegistry::Factory> map;
    return map;
}
} // namespace

void ComponentRegistry::registerClass(const QString &className, Factory factory)
{
    // Lower-cased keys make lookups ignore case; registering a name again replaces its factory.
    factories().insert(className.toLower(), std::move(factory));
}

TComponent *ComponentRegistry::create(const QString &className, TComponent *owner)
{
    auto it = factories().constFind(className.toLower());
    if (it == factories().constEnd())
        return nullptr;
    return it.value()(owner);
}

bool ComponentRegistry::knows(const QString &className)
{
    return factories().contains(className.toLower());
}
