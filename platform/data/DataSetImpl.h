// Private state of a dataset: its cursor, the window of record buffers around the
// current row, and the bookkeeping of its data links.
//
// Invariants kept here:
//  - The window holds consecutive rows in the dataset's order, at most
//    bufferCount() of them, and the current row is window[active] whenever the
//    window is not empty.
//  - Every link's firstRecord keeps the current row inside its own BufferCount.
#pragma once

#include "DataCursor.h"
#include "platform/data/DB.h"

#include <deque>
#include <map>

struct Record {
    qint64 locator = 0;
    bool fresh = false;           // inserted here, not stored yet
    std::vector<QVariant> values; // one per field of the dataset
};

class TDataSet::Impl {
  public:
    explicit Impl(TDataSet &owner) : q(owner) {}

    TDataSet &q;
    std::unique_ptr<DataCursor> cursor;
    std::vector<int> fieldColumn; // cursor column of each field, -1 for calculated ones
    std::deque<Record> window;
    int active = 0;
    int readBuffer = -1;     // buffer fields read while painting; -1: the current row
    qint64 windowOrigin = 0; // position of window[0] in an arbitrary running count
    Record *calcTarget = nullptr;
    std::vector<bool> changed; // fields given a value since editing began
    // While inserting: the row the new one stands before (Insert) or after the
    // last row (Append: nothing), kept apart from the window, which may be too
    // small to hold both.
    std::optional<CursorRow> insertBefore;
    std::optional<CursorRow> insertReturn; // the row to come back to on Cancel
    bool recordUpdated = false;            // links have just written their text (settling)
    std::vector<TDataSource *> sources;
    std::vector<TField *> madeFields; // fields made at open, freed at close
    bool dropMadeFields();            // frees them; returns whether there were any

    // ---- records ----
    Record *readRecord();
    Record *currentRecord() { return window.empty() ? nullptr : &window[active]; }
    Record makeRecord(const CursorRow &row);
    static CursorRow locatorOf(const Record &record) { return CursorRow{record.locator, {}}; }
    void calculate(Record &record);
    QVariant fieldValue(const TField *field);
    void setFieldValue(TField *field, const QVariant &value);

    // ---- editing ----
    void beginInsert(bool append);
    void finishEditing(); // back to browsing, links told

    // ---- the window ----
    int bufferCount() const;
    void fillFrom(std::vector<CursorRow> rows, int activeIndex);
    // Rebuilds the window around `row` with the current row at `activeIndex` or as
    // near to it as the rows before allow.
    void fillAround(const CursorRow &row, int activeIndex);
    // Re-reads the window around the current row after a change of the rows; when
    // the current row is gone, the next one (or the previous one at the end) is current.
    void resync(std::optional<CursorRow> anchor, int activeIndex);
    void trimToBufferCount();
    void buffersChanged();

    // ---- links ----
    template <class F> void forEachLink(F f)
    {
        const std::vector<TDataSource *> current = sources;
        for (TDataSource *source : current) {
            if (!source->Enabled() || source->Destroying())
                continue;
            const std::vector<TDataLink *> links = source->links();
            for (TDataLink *link : links)
                f(link);
        }
    }
    void clampLink(TDataLink *link);
    void clampLinks();
    std::map<TDataLink *, qint64> linkPositions();
    void notifyScrolled(const std::map<TDataLink *, qint64> &before);
    void notifyDataSetChanged();
    void notifyEditingChanged();
    void notifyRecordChanged(TField *field);
    void notifyActiveChanged();
    void notifyLayoutChanged();
};
