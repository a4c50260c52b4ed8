// Editing the current row: Edit, Insert, Append, Post, Cancel, Delete, Refresh,
// and settling the row before a move (CheckBrowseMode).
//
// A write goes to the cursor first; only when it has succeeded does the dataset
// leave editing, so a refused row stays in editing with every typed value.
#include "DataMessages.h"
#include "DataSetImpl.h"
#include "platform/data/DB.h"

// Expects the window to be rebuilt already: it sizes the change marks, sets both end flags if no
// rows are left, and tells the links.
void TDataSet::Impl::finishEditing()
{
    q.m_state = dsBrowse;
    q.m_modified = false;
    changed.assign(fieldColumn.size(), false);
    if (window.empty())
        q.m_bof = q.m_eof = true;
    notifyEditingChanged();
    notifyDataSetChanged();
}

void TDataSet::Impl::beginInsert(bool append)
{
    // Settles a row still being edited, which may post it. If that post is refused, the error
    // leaves from here and no insert begins.
    q.CheckBrowseMode();
    if (!q.CanModify())
        raiseDataSetError(&q, datamsg::ReadOnlyDataSet);
    const int capacity = bufferCount();
    Record fresh;
    fresh.fresh = true;
    fresh.values.resize(fieldColumn.size());
    insertBefore.reset();
    insertReturn.reset();
    if (append) {
        std::vector<CursorRow> rows = cursor->last(capacity);
        // Noted before a row is dropped below: with a capacity of 1 the last row leaves the
        // window, yet Cancel must still find it.
        if (!rows.empty())
            insertReturn = CursorRow{rows.back().locator, {}};
        // Makes room for the new row. With a capacity of 5 and 100 rows, the window holds rows 97
        // to 100 and the new one at index 4.
        if (int(rows.size()) >= capacity)
            rows.erase(rows.begin());
        fillFrom(std::move(rows), 0);
        window.push_back(std::move(fresh));
        active = int(window.size()) - 1;
    } else {
        if (window.empty()) {
            window.push_back(std::move(fresh));
            active = 0;
        } else {
            // The new row takes the place of the current one, which moves down. Rows A, B, C with
            // B current and a capacity of 3 become A, new, B. With a capacity of 1 the old row
            // drops out, so its locator is kept here for Post and Cancel.
            insertBefore = locatorOf(window[active]);
            insertReturn = insertBefore;
            window.insert(window.begin() + active, std::move(fresh));
            if (int(window.size()) > capacity)
                window.pop_back();
        }
    }
    // Inserting is no move: the beginning and end flags stay as they were.
    readBuffer = -1;
    changed.assign(fieldColumn.size(), false);
    q.m_modified = false;
    q.m_state = dsInsert;
    notifyEditingChanged();
    notifyDataSetChanged();
}

void TDataSet::Insert()
{
    m_impl->beginInsert(false);
}

void TDataSet::Append()
{
    m_impl->beginInsert(true);
}

void TDataSet::Edit()
{
    if (m_state == dsEdit || m_state == dsInsert)
        return;
    CheckActive();
    if (!CanModify())
        raiseDataSetError(this, datamsg::ReadOnlyDataSet);
    Impl &d = *m_impl;
    // There is no row to edit in an empty dataset, so editing starts a new one.
    if (d.window.empty()) {
        Insert();
        return;
    }
    d.changed.assign(d.fieldColumn.size(), false);
    m_modified = false;
    m_state = dsEdit;
    d.readBuffer = -1;
    // Calculated after the state change, so that OnCalcFields already sees dsEdit.
    d.calculate(d.window[d.active]);
    d.notifyEditingChanged();
    d.notifyRecordChanged(nullptr);
}

void TDataSet::Post()
{
    CheckActive();
    if (m_state != dsEdit && m_state != dsInsert)
        raiseDataSetError(this, datamsg::NotEditing);
    Impl &d = *m_impl;
    // Collects what controls hold but have not written yet. CheckBrowseMode has just done so when
    // it set the flag.
    if (!d.recordUpdated)
        UpdateRecord();
    // Reset before the write: if the cursor refuses the row, the next Post must ask the links
    // again.
    d.recordUpdated = false;
    Record &record = d.window[d.active];
    ColumnValues values;
    // Only changed fields with a column of their own are sent; calculated ones (-1) have nowhere
    // to go.
    for (size_t i = 0; i < d.fieldColumn.size(); ++i)
        if (d.fieldColumn[i] >= 0 && d.changed[i])
            values.emplace_back(d.fieldColumn[i], record.values[i]);
    CursorRow row = Impl::locatorOf(record);
    // A null position means the row was appended or the window was empty. The returned row carries
    // the locator of the stored one, which the new record lacked.
    if (m_state == dsInsert)
        row = d.cursor->insert(values, d.insertBefore ? &*d.insertBefore : nullptr);
    else
        d.cursor->update(row, values);
    m_state = dsBrowse;
    // The stored row may now stand elsewhere in the order, so the window is read again around it.
    // This replaces the records, and `record` must not be used after it.
    d.resync(row, d.active);
    d.finishEditing();
}

void TDataSet::Cancel()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    Impl &d = *m_impl;
    std::optional<CursorRow> anchor;
    int index = d.active;
    if (m_state == dsInsert) {
        // The new row was never stored, so taking it out of the window is enough. Its index may
        // now be past the end: 4 in a window of 5 becomes 3.
        d.window.erase(d.window.begin() + d.active);
        anchor = d.insertReturn;
        index = std::min(d.active, std::max(0, int(d.window.size()) - 1));
    } else {
        anchor = Impl::locatorOf(d.window[d.active]);
    }
    m_state = dsBrowse;
    // There is no anchor when the insert began on an empty dataset; the window then becomes empty
    // again.
    if (anchor)
        d.resync(anchor, index); // re-read: the row shows its stored values again
    else
        d.fillFrom({}, 0);
    d.finishEditing();
}

void TDataSet::Delete()
{
    CheckActive();
    // A row being inserted is not stored, so cancelling removes it and no cursor call is needed.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    Impl &d = *m_impl;
    if (d.window.empty())
        raiseDataSetError(this, datamsg::EmptyDataSet);
    if (!CanModify())
        raiseDataSetError(this, datamsg::ReadOnlyDataSet);
    const CursorRow row = Impl::locatorOf(d.window[d.active]);
    d.cursor->remove(row);
    m_state = dsBrowse;
    // The locator names a row that is gone, so resync settles on the one after it, or the one
    // before it at the end.
    d.resync(row, d.active);
    m_bof = m_eof = d.window.empty();
    d.finishEditing();
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    Impl &d = *m_impl;
    std::optional<CursorRow> current;
    if (!d.window.empty())
        current = Impl::locatorOf(d.window[d.active]);
    // The cursor answers with the row to stand on. If it gives none, resync goes to the first row.
    current = d.cursor->refresh(current ? &*current : nullptr);
    d.resync(current, d.active);
    if (d.window.empty())
        m_bof = m_eof = true;
    d.notifyDataSetChanged();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    // Must come before the test: writing the controls' text into fields is what sets m_modified.
    // Without it, text typed but not yet written would be cancelled. An insert with no value given
    // simply disappears.
    UpdateRecord();
    if (m_modified) {
        m_impl->recordUpdated = true; // Post need not ask the links a second time
        Post();
    } else {
        Cancel();
    }
}

void TDataSet::UpdateRecord()
{
    if (m_state != dsEdit && m_state != dsInsert)
        return;
    m_impl->forEachLink([](TDataLink *link) { link->UpdateData(); });
}
