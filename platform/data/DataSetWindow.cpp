// The window of record buffers and the moves of the current row.
//
// The window scrolls like a grid: a move inside it only changes the current
// buffer; a move past its edge reads the missing rows from the cursor and drops
// as many from the other edge; a jump (First, Last, a long MoveBy, an approximate
// position) reads the window anew around the row it lands on.
#include "DataMessages.h"
#include "DataSetImpl.h"
#include "platform/data/DB.h"

#include <algorithm>

// The window must serve the largest link: links with room for 1, 5 and 12 rows need 12. Links of
// disabled sources count too, although forEachLink skips them.
int TDataSet::Impl::bufferCount() const
{
    int count = 1;
    for (TDataSource *source : sources)
        if (!source->Destroying())
            for (TDataLink *link : source->links())
                count = std::max(count, link->BufferCount());
    return count;
}

void TDataSet::Impl::fillFrom(std::vector<CursorRow> rows, int activeIndex)
{
    // Built aside, so that an OnCalcFields handler that raises leaves the old window whole.
    std::deque<Record> records;
    for (const CursorRow &row : rows)
        records.push_back(makeRecord(row));
    window = std::move(records);
    active = window.empty() ? 0 : std::clamp(activeIndex, 0, int(window.size()) - 1);
    readBuffer = -1;
    windowOrigin += 1000000; // a new window: links start afresh
}

// With a capacity of 5, index 2 and row 99 of 100, it reads 97 and 98 above and 100 below. One
// buffer is left, so 96 is added on top and row 99 ends up at index 3.
void TDataSet::Impl::fillAround(const CursorRow &row, int activeIndex)
{
    const int capacity = bufferCount();
    activeIndex = std::clamp(activeIndex, 0, capacity - 1);
    std::vector<CursorRow> before =
        activeIndex > 0 ? cursor->before(row, activeIndex) : std::vector<CursorRow>{};
    // Buffers that could not be filled above are used below: for the first row at index 2, all 4
    // others come after it.
    const int wantAfter = capacity - 1 - int(before.size());
    std::vector<CursorRow> after = wantAfter > 0 ? cursor->after(row, wantAfter) : std::vector<CursorRow>{};
    const int total = int(before.size()) + 1 + int(after.size());
    // If fewer rows came from above than asked for, the beginning has been reached and there is
    // nothing more to fetch there.
    if (total < capacity && int(before.size()) == activeIndex) {
        // Near the end: show more rows above rather than leave buffers empty.
        const CursorRow &top = before.empty() ? row : before.front();
        std::vector<CursorRow> more = cursor->before(top, capacity - total);
        before.insert(before.begin(), more.begin(), more.end());
    }
    std::vector<CursorRow> rows = std::move(before);
    const int index = int(rows.size());
    rows.push_back(row);
    rows.insert(rows.end(), after.begin(), after.end());
    fillFrom(std::move(rows), index);
}

void TDataSet::Impl::resync(std::optional<CursorRow> anchor, int activeIndex)
{
    std::optional<CursorRow> current;
    if (anchor) {
        // The row is read afresh, so that it shows its stored values. Only when it is gone do its
        // neighbours count, found from its old locator.
        current = cursor->reread(*anchor);
        if (!current) {
            std::vector<CursorRow> next = cursor->after(*anchor, 1);
            if (!next.empty())
                current = next.front();
            else {
                std::vector<CursorRow> previous = cursor->before(*anchor, 1);
                if (!previous.empty())
                    current = previous.back();
            }
        }
    }
    // Reached without an anchor, or when neither the row nor a neighbour was found. If there is no
    // first row either, the dataset is empty.
    if (!current) {
        std::vector<CursorRow> first = cursor->first(1);
        if (!first.empty())
            current = first.front();
    }
    if (!current) {
        fillFrom({}, 0);
        return;
    }
    fillAround(*current, activeIndex);
}

void TDataSet::Impl::trimToBufferCount()
{
    const int capacity = bufferCount();
    // Drops rows below the current one first and rows above it only then, so the current row
    // always stays. With 7 rows, row 4 current and a capacity of 3, two go at the bottom and two
    // at the top, and the current row is then 2.
    while (int(window.size()) > capacity && active < int(window.size()) - 1)
        window.pop_back();
    while (int(window.size()) > capacity) {
        window.pop_front();
        --active;
        // windowOrigin counts the rows dropped on top, so that a row keeps its running position
        // while its index changes.
        ++windowOrigin;
    }
}

void TDataSet::Impl::buffersChanged()
{
    // Only while browsing: when editing, the window holds typed values or a new row without a
    // locator to read on from. The window then keeps its size until it is next rebuilt.
    if (q.m_state == dsBrowse && cursor) {
        const int capacity = bufferCount();
        if (int(window.size()) > capacity) {
            trimToBufferCount();
        } else if (int(window.size()) < capacity && !window.empty()) {
            // Free buffers are filled from below first, and from above only if the rows end.
            std::vector<CursorRow> more =
                cursor->after(locatorOf(window.back()), capacity - int(window.size()));
            for (const CursorRow &row : more)
                window.push_back(makeRecord(row));
            if (int(window.size()) < capacity) {
                std::vector<CursorRow> above =
                    cursor->before(locatorOf(window.front()), capacity - int(window.size()));
                // The rows come in dataset order, so the last is put in front first. The current
                // index and windowOrigin shift with each, so both go on naming the same rows.
                for (auto it = above.rbegin(); it != above.rend(); ++it) {
                    window.push_front(makeRecord(*it));
                    ++active;
                    --windowOrigin;
                }
            }
        }
    }
    clampLinks();
}

// ---- links ----

void TDataSet::Impl::clampLink(TDataLink *link)
{
    const int count = int(window.size());
    const int size = link->BufferCount();
    int first = link->firstRecord();
    if (active < first)
        first = active;
    if (active >= first + size)
        first = active - size + 1;
    if (first + size > count)
        first = std::max(0, std::min(active, count - size));
    link->setFirstRecord(std::max(0, first));
}

void TDataSet::Impl::clampLinks()
{
    forEachLink([this](TDataLink *link) { clampLink(link); });
}

// First rows as running positions instead of window indexes, so that they can be compared after
// rows have been dropped or added on top. It must be called before the move.
std::map<TDataLink *, qint64> TDataSet::Impl::linkPositions()
{
    std::map<TDataLink *, qint64> positions;
    forEachLink([&](TDataLink *link) { positions[link] = windowOrigin + link->firstRecord(); });
    return positions;
}

void TDataSet::Impl::notifyScrolled(const std::map<TDataLink *, qint64> &before)
{
    forEachLink([&](TDataLink *link) {
        auto it = before.find(link);
        const qint64 old = it == before.end() ? windowOrigin + link->firstRecord() : it->second;
        // Puts the link back on the row it showed first before the move; the index may be negative
        // if that row has left the window, and clampLink corrects it. When a window of 5 scrolls
        // down by one row, the index becomes -1, then 0, and the link is told a distance of 1.
        link->setFirstRecord(int(old - windowOrigin));
        clampLink(link);
        link->DataSetScrolled(int(windowOrigin + link->firstRecord() - old));
    });
}

void TDataSet::Impl::notifyDataSetChanged()
{
    // Reads return to the current row, and links are clamped before they are told, since their
    // handlers ask for RecordCount and ActiveRecord.
    readBuffer = -1;
    clampLinks();
    forEachLink([](TDataLink *link) { link->DataSetChanged(); });
}

void TDataSet::Impl::notifyEditingChanged()
{
    forEachLink([](TDataLink *link) { link->EditingChanged(); });
}

void TDataSet::Impl::notifyRecordChanged(TField *field)
{
    forEachLink([field](TDataLink *link) { link->RecordChanged(field); });
}

void TDataSet::Impl::notifyActiveChanged()
{
    // Clamped first, as a link's old first row may lie outside the window just read or emptied.
    clampLinks();
    forEachLink([](TDataLink *link) { link->ActiveChanged(); });
}

void TDataSet::Impl::notifyLayoutChanged()
{
    forEachLink([](TDataLink *link) { link->LayoutChanged(); });
}

// ---- moves ----

void TDataSet::First()
{
    CheckBrowseMode();
    Impl &d = *m_impl;
    d.fillFrom(d.cursor->first(d.bufferCount()), 0);
    m_bof = true;
    // Standing on the first row does not set the end flag, even if it is the only one; just an
    // empty dataset sets both.
    m_eof = d.window.empty();
    d.notifyDataSetChanged();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    Impl &d = *m_impl;
    std::vector<CursorRow> rows = d.cursor->last(d.bufferCount());
    // This is -1 when there are no rows; fillFrom then makes the current index 0.
    const int index = int(rows.size()) - 1;
    d.fillFrom(std::move(rows), index);
    m_eof = true;
    m_bof = d.window.empty();
    d.notifyDataSetChanged();
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

// Moves by up to `distance` rows and returns the signed number really moved. Short of the wanted
// number, it stays on the outermost row and sets the end or beginning flag.
int TDataSet::MoveBy(int distance)
{
    // Comes before all else, even for a distance of 0: settling the row may rebuild the window,
    // and everything below is measured on the result.
    CheckBrowseMode();
    Impl &d = *m_impl;
    if (distance == 0)
        return 0;
    if (d.window.empty()) {
        m_bof = m_eof = true;
        return 0;
    }
    m_bof = m_eof = false;
    const int capacity = d.bufferCount();
    // Taken before the current index or windowOrigin changes, since notifyScrolled works out each
    // link's distance from it.
    const auto positions = d.linkPositions();
    const bool forward = distance > 0;
    const int wanted = forward ? distance : -distance;
    // Rows left in the window in the wanted direction: with 10 rows and row 7 current, 2 forward
    // and 7 back.
    const int inside = forward ? int(d.window.size()) - 1 - d.active : d.active;
    int moved = 0;
    if (wanted <= inside) {
        d.active += distance;
        moved = wanted;
    } else if (wanted - inside <= capacity) {
        // Past the edge of the window by less than a window: scroll it.
        const int need = wanted - inside;
        if (forward) {
            std::vector<CursorRow> rows = d.cursor->after(Impl::locatorOf(d.window.back()), need);
            for (const CursorRow &row : rows)
                d.window.push_back(d.makeRecord(row));
            // The cursor may give fewer rows than needed. With 5 rows, row 3 current and a move of
            // 3, inside is 1 and need is 2; if one row comes, moved is 2 and the end flag is set
            // below.
            moved = inside + int(rows.size());
            d.active += moved;
            d.trimToBufferCount();
        } else {
            std::vector<CursorRow> rows = d.cursor->before(Impl::locatorOf(d.window.front()), need);
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                d.window.push_front(d.makeRecord(*it));
                --d.windowOrigin;
            }
            moved = inside + int(rows.size());
            // The topmost row just read is the target, or the first row of all if fewer came.
            // Trimming then takes rows off the bottom.
            d.active = 0;
            d.trimToBufferCount();
        }
    } else {
        // A long way: read the window anew where the move lands.
        int seekMoved = 0;
        std::optional<CursorRow> row =
            d.cursor->seek(Impl::locatorOf(d.window[d.active]), distance, seekMoved);
        // The window is left alone if the seek did not move. Otherwise the row lands at the bottom
        // going forward and at the top going back, as it would by scrolling.
        if (row && seekMoved != 0)
            d.fillAround(*row, forward ? capacity - 1 : 0);
        // seekMoved is negative going back; moved is a plain count in both directions.
        moved = forward ? seekMoved : -seekMoved;
        if (moved < wanted)
            (forward ? m_eof : m_bof) = true;
        // The window was read anew and its origin jumped, so a scroll distance would mean nothing;
        // the links are told to redraw instead.
        d.notifyDataSetChanged();
        return forward ? moved : -moved;
    }
    // The flags tell of an attempt to pass the edge, not of standing on it. Next onto the last row
    // leaves the end flag off; the Next after it moves 0 rows and sets it.
    if (moved < wanted)
        (forward ? m_eof : m_bof) = true;
    d.readBuffer = -1;
    d.notifyScrolled(positions);
    return forward ? moved : -moved;
}

TBookmark TDataSet::GetBookmark() const
{
    if (!Active())
        return std::nullopt;
    // Uses the buffer chosen by SetActiveRecord, so a control can take the bookmark of any row it
    // paints. A new row not yet stored has none.
    const Record *record = m_impl->readRecord();
    if (!record || record->fresh)
        return std::nullopt;
    return m_impl->cursor->bookmarkOf(Impl::locatorOf(*record));
}

void TDataSet::GotoBookmark(const TBookmark &bookmark)
{
    gotoBookmark(bookmark, nullptr, 0);
}

void TDataSet::gotoBookmark(const TBookmark &bookmark, const TDataLink *link, int linkRow)
{
    // Settled before the window is searched, since posting or cancelling may change its rows.
    CheckBrowseMode();
    Impl &d = *m_impl;
    if (!bookmark)
        raiseDataSetError(this, datamsg::RecordNotFound);
    // Still in the window: a short move, so that the controls scroll as for a key.
    for (int i = 0; i < int(d.window.size()); ++i) {
        const Record &record = d.window[i];
        if (!record.fresh && d.cursor->bookmarkOf(Impl::locatorOf(record)) == *bookmark) {
            MoveBy(i - d.active);
            return;
        }
    }
    std::optional<CursorRow> row = d.cursor->atBookmark(*bookmark);
    if (!row)
        raiseDataSetError(this, datamsg::RecordNotFound);
    d.fillAround(*row, link ? link->firstRecord() + linkRow : d.active);
    m_bof = m_eof = false;
    d.notifyDataSetChanged();
}

double TDataSet::ApproxPosition() const
{
    if (!Active() || m_impl->window.empty())
        return 0;
    const Record &current = m_impl->window[m_impl->active];
    // A new row has no stored place to measure, so it counts as the beginning.
    if (current.fresh)
        return 0;
    return std::clamp(m_impl->cursor->approxPosition(Impl::locatorOf(current)), 0.0, 1.0);
}

void TDataSet::MoveToApproxPosition(double fraction)
{
    CheckActive();
    Impl &d = *m_impl;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The place names a row as it stands now, before settling the current row can
    // move rows about (a posted new row goes to the end); that row is found again after.
    std::optional<CursorRow> row = d.cursor->atApproxPosition(fraction);
    const TBookmark target = row ? TBookmark(d.cursor->bookmarkOf(*row)) : std::nullopt;
    CheckBrowseMode();
    row = target ? d.cursor->atBookmark(*target) : std::nullopt;
    // The noted row may be missing after settling, for instance when there was none at first; the
    // fraction is then looked up again in the rows as they are now.
    if (!row)
        row = d.cursor->atApproxPosition(fraction);
    if (!row) {
        d.fillFrom({}, 0);
        m_bof = m_eof = true;
    } else {
        // The row found becomes the top one of the window, unless the rows below it are too few to
        // fill the buffers.
        d.fillAround(*row, 0);
        m_bof = m_eof = false;
    }
    d.notifyDataSetChanged();
}

// Gives -1 for a closed dataset and 0 for an empty window; otherwise the answer is the cursor's
// own.
int TDataSet::KnownRecordCount() const
{
    if (!Active())
        return -1;
    if (m_impl->window.empty())
        return 0;
    return m_impl->cursor->knownCount();
}
