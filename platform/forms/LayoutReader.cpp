// Builds a window or data module from its stored layout, and keeps the references
// to windows that do not exist yet until they are created.
#include "LayoutReader.h"

#include "Controls.h"
#include "Forms.h"

#include <QFile>
#include <algorithm>

namespace {

struct PendingReference {
    TComponent *sourceRoot = nullptr;
    QString targetRoot;
    QString componentName;
    QString fileName;
    int line = 0;
    std::function<void(TComponent *)> bind;
};

// The windows and modules whose layout is fully read, and the references waiting
// for one that is not. Both lists only hold live roots: a root leaves them when
// it is destroyed.
std::vector<TComponent *> &loadedRoots()
{
    static std::vector<TComponent *> roots;
    return roots;
}

std::vector<PendingReference> &pending()
{
    static std::vector<PendingReference> list;
    return list;
}

TComponent *findLoadedRoot(const QString &name)
{
    for (TComponent *root : loadedRoots())
        if (root->Name().compare(name, Qt::CaseInsensitive) == 0)
            return root;
    return nullptr;
}

[[noreturn]] void raiseAt(const QString &fileName, int line, const QString &message)
{
    throw Exception(QStringLiteral("%1:%2: %3").arg(fileName).arg(line).arg(message));
}

TComponent *findInRoot(TComponent *root, const QString &name)
{
    if (root->Name().compare(name, Qt::CaseInsensitive) == 0)
        return root;
    return root->FindComponent(name);
}

class Builder : public LayoutContext {
  public:
    Builder(TComponent *root, TLayoutRoot &layoutRoot)
        : m_root(root), m_layoutRoot(layoutRoot), m_file(layoutRoot.layoutResource())
    {
    }

    void read()
    {
        QFile file(":/" + m_file);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("%1: stored layout not found").arg(m_file));
        const LayoutObject tree = ParseLayout(QString::fromUtf8(file.readAll()), m_file);
        buildRoot(tree);
        bindLocalReferences();
        for (TComponent *component : m_created)
            component->setLoading(false);
        for (TComponent *component : m_created)
            component->Loaded();
        loadedRoots().push_back(m_root);
        bindReferencesWaitingFor(m_root);
    }

    void bindReference(const LayoutValue &value, std::function<void(TComponent *)> bind) override
    {
        if (value.kind != LayoutValue::Identifier)
            raiseError(value, "component name expected");
        const QStringList parts = value.text.split('.');
        if (parts.size() > 2)
            raiseError(value, "malformed reference '" + value.text + "'");
        if (parts.size() == 1 || parts[0].compare(m_root->Name(), Qt::CaseInsensitive) == 0) {
            m_local.push_back({parts.last(), value.line, std::move(bind)});
            return;
        }
        if (TComponent *target = findLoadedRoot(parts[0])) {
            TComponent *component = target->FindComponent(parts[1]);
            if (!component)
                raiseError(value, "unknown component '" + value.text + "'");
            bind(component);
            return;
        }
        pending().push_back({m_root, parts[0], parts[1], m_file, value.line, std::move(bind)});
    }

    [[noreturn]] void raiseError(const LayoutValue &value, const QString &message) override
    {
        raiseAt(m_file, value.line, message);
    }

    QString fileName() const override { return m_file; }

  protected:
    std::any findHandler(const LayoutValue &value) override
    {
        if (value.kind != LayoutValue::Identifier)
            raiseError(value, "handler name expected");
        std::any handler = m_layoutRoot.bindings().findHandler(value.text);
        if (!handler.has_value())
            raiseError(value, "unknown handler '" + value.text + "'");
        return handler;
    }

  private:
    struct LocalReference {
        QString name;
        int line;
        std::function<void(TComponent *)> bind;
    };

    void buildRoot(const LayoutObject &tree)
    {
        const QString rootClass = m_root->ClassName();
        if (tree.className.compare(rootClass, Qt::CaseInsensitive) != 0)
            raiseAt(m_file, tree.line, "the layout is of " + tree.className + ", not of " + rootClass);
        if (findLoadedRoot(tree.name))
            raiseAt(m_file, tree.line, "a window or module named '" + tree.name + "' exists already");
        m_root->SetName(tree.name);
        m_root->setLoading(true);
        m_created.push_back(m_root);
        setProperties(m_root, tree);
        for (const LayoutObject &child : tree.children)
            buildObject(child, m_root);
    }

    void buildObject(const LayoutObject &object, TComponent *enclosing)
    {
        if (findInRoot(m_root, object.name))
            raiseAt(m_file, object.line, "duplicate component name '" + object.name + "'");
        if (!ComponentRegistry::knows(object.className))
            raiseAt(m_file, object.line, "unknown class '" + object.className + "'");
        if (!m_layoutRoot.bindings().hasMember(object.name))
            raiseAt(m_file, object.line, m_root->ClassName() + " has no member '" + object.name + "'");
        TComponent *component = ComponentRegistry::create(object.className, m_root);
        component->SetName(object.name);
        component->setLoading(true);
        m_created.push_back(component);
        if (!m_layoutRoot.bindings().assignMember(object.name, component))
            raiseAt(m_file, object.line, "member '" + object.name + "' does not take a " + object.className);
        if (dynamic_cast<TControl *>(component) && !dynamic_cast<TWinControl *>(enclosing))
            raiseAt(m_file, object.line,
                    "control '" + object.name + "' must stand inside a window or a window control");
        enclosing->InsertStoredChild(component);
        setProperties(component, object);
        for (const LayoutObject &child : object.children)
            buildObject(child, component);
    }

    void setProperties(TComponent *component, const LayoutObject &object)
    {
        for (const LayoutValue::Property &property : object.properties) {
            bool known = false;
            try {
                known = component->SetStoredProperty(property.name, property.value, *this);
            } catch (const ELayoutError &error) {
                raiseAt(m_file, property.line,
                        "property '" + property.name + "' of " + object.className + ": " + error.Message());
            }
            if (!known)
                raiseAt(m_file, property.line,
                        "unknown property '" + property.name + "' of " + object.className);
        }
    }

    void bindLocalReferences()
    {
        for (LocalReference &reference : m_local) {
            TComponent *component = findInRoot(m_root, reference.name);
            if (!component)
                raiseAt(m_file, reference.line, "unknown component '" + reference.name + "'");
            reference.bind(component);
        }
    }

    static void bindReferencesWaitingFor(TComponent *root)
    {
        std::vector<PendingReference> ready;
        auto &list = pending();
        auto split =
            std::stable_partition(list.begin(), list.end(), [root](const PendingReference &reference) {
                return reference.targetRoot.compare(root->Name(), Qt::CaseInsensitive) != 0;
            });
        std::move(split, list.end(), std::back_inserter(ready));
        list.erase(split, list.end());
        for (PendingReference &reference : ready) {
            TComponent *component = root->FindComponent(reference.componentName);
            if (!component)
                raiseAt(reference.fileName, reference.line,
                        "unknown component '" + reference.targetRoot + "." + reference.componentName + "'");
            reference.bind(component);
        }
    }

    TComponent *m_root;
    TLayoutRoot &m_layoutRoot;
    QString m_file;
    std::vector<TComponent *> m_created;
    std::vector<LocalReference> m_local;
};

} // namespace

void ReadStoredLayout(TComponent *root, TLayoutRoot &layoutRoot)
{
    Builder(root, layoutRoot).read();
}

namespace layout_registry {

void rootDestroyed(TComponent *root)
{
    auto &roots = loadedRoots();
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    auto &list = pending();
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [root](const PendingReference &reference) { return reference.sourceRoot == root; }),
        list.end());
}

QStringList pendingReferences()
{
    QStringList result;
    for (const PendingReference &reference : pending())
        result << QStringLiteral("%1:%2: %3.%4")
                      .arg(reference.fileName)
                      .arg(reference.line)
                      .arg(reference.targetRoot, reference.componentName);
    return result;
}

} // namespace layout_registry
