// The stored-layout reader: parses a layout text into a tree of objects and builds
// a window or data module from it (components, properties, handlers, references).
//
// References to components of other windows ("Form1.DataSource1") are bound as soon
// as that window or module has been created; until then they wait in a list that
// the application checks before its message loop starts.
#pragma once

#include "platform/components/Component.h"

class TLayoutRoot;

struct LayoutObject {
    QString name;
    QString className;
    int line = 0;
    std::vector<LayoutValue::Property> properties;
    std::vector<LayoutObject> children;
};

// Raises Exception "<fileName>:<line>: <message>" on a syntax error.
LayoutObject ParseLayout(const QString &text, const QString &fileName);

// Reads the resource ":/<layoutResource>" into `root`: creates the components,
// sets their properties, binds handlers and references, runs Loaded() on every
// component and then binds the waiting references of other windows to this one.
// OnCreate is left to the caller.
void ReadStoredLayout(TComponent *root, TLayoutRoot &layoutRoot);

namespace layout_registry {
// A window or module that is going away: its waiting references are dropped and
// later layouts no longer find it.
void rootDestroyed(TComponent *root);
// The references still waiting, one "file:line: Form1.DataSource1" a line.
QStringList pendingReferences();
} // namespace layout_registry
