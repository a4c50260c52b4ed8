// String lists and the events shared by every layer.
#pragma once

#include "System.h"

#include <functional>
#include <vector>

using TNotifyEvent = std::function<void(TObject *Sender)>;
using TKeyPressEvent = std::function<void(TObject *Sender, Char &Key)>;

// An ordered list of text lines. Any change fires OnChange, which a query uses
// to close itself and drop its prepared statement.
class TStrings : public TObject {
  public:
    void Clear();
    void Add(const String &line);
    void Assign(const QStringList &lines);
    int Count() const { return int(m_lines.size()); }
    String operator[](int index) const { return m_lines.at(index); }
    QStringList Lines() const { return m_lines; }
    // The lines joined, each followed by a line break.
    String Text() const;
    void SetText(const String &text);

    std::function<void()> OnChange;

  private:
    void changed();
    QStringList m_lines;
};
