/*
 * Implements the cursor side of a row set. Each RecordSet keeps a Private holding a shared
 * RowStore, an optional filtered view of row ids and a position, while the RowStore keeps the live
 * ids and the list of cursors over them. Edits go to the store, and the notify functions here let
 * every cursor sharing those rows adjust its view and position and emit the matching model
 * signals. Moves, finds and filter changes call leaveRow first, so immediate mode writes the row
 * being left before the cursor goes anywhere. Positions are indexes into rows(), which is the
 * filtered view or the store's live ids.
 */
#include "RecordSet.h"

#include "DbLog.h"
#include "RecordSet_p.h"
#include "SqlName.h"

#include <algorithm>

// ---- Private -------------------------------------------------------------

int RecordSet::Private::positionOf(int id) const
{
    // Binary search over the ascending ids of rows(): for rows {3,7,9}, id 7 gives 1, and id 8
    // lands on 9 and gives -1.
    const std::vector<int> &r = rows();
    const auto it = std::lower_bound(r.begin(), r.end(), id);
    return it != r.end() && *it == id ? int(it - r.begin()) : -1;
}

// Rebuilds view by walking the live ids and keeping those the filter accepts, so view keeps their
// ascending order. Unfiltered cursors leave view empty because rows() then reads live() directly.
void RecordSet::Private::applyFilter()
{
    view.clear();
    if (!filtered)
        return;
    for (const int id : store->live())
        if (filter.matches([&](int col) { return store->value(id, col); }))
            view.push_back(id);
}

// ---- change notices from the shared rows ---------------------------------

void RowStore::notifyRowChanged(int id)
{
    // Only cursors whose rows hold the id hear of the change, each with its own position of that
    // row.
    for (RecordSet *rs : cursors)
        if (const int p = rs->d->positionOf(id); p >= 0)
            Q_EMIT rs->rowChanged(p);
}

// Runs in three passes over the same cursor list, so at[i] belongs to cursors[i]. First each
// cursor is told where the row will go, which is its count() before the append (5 rows give 5).
// Then the id joins live and every filtered view. Last, rowsInserted is emitted. The binary
// searches assume ascending ids, and appending at the end keeps that order as long as each new id
// exceeds the live ones.
void RowStore::notifyInserted(int id)
{
    // New rows join every cursor at the end, filtered or not, so that the
    // operator sees the row just added.
    std::vector<int> at;
    for (RecordSet *rs : cursors) {
        at.push_back(rs->d->count());
        Q_EMIT rs->rowsAboutToBeInserted(at.back(), at.back());
    }
    m_live.push_back(id);
    for (RecordSet *rs : cursors)
        if (rs->d->filtered)
            rs->d->view.push_back(id);
    for (size_t i = 0; i < size_t(cursors.size()); ++i)
        Q_EMIT cursors[qsizetype(i)]->rowsInserted(at[i], at[i]);
}

// Positions are taken before anything is erased, because afterwards positionOf could no longer
// find the id. A -1 marks a cursor that does not show the row, and that cursor gets no signals.
void RowStore::notifyRemoved(int id)
{
    std::vector<int> at;
    for (RecordSet *rs : cursors) {
        at.push_back(rs->d->positionOf(id));
        if (at.back() >= 0)
            Q_EMIT rs->rowsAboutToBeRemoved(at.back(), at.back());
    }
    const auto it = std::lower_bound(m_live.begin(), m_live.end(), id);
    if (it != m_live.end() && *it == id)
        m_live.erase(it);
    for (size_t i = 0; i < size_t(cursors.size()); ++i) {
        RecordSet::Private &d = *cursors[qsizetype(i)]->d;
        const int p = at[i];
        if (p < 0)
            continue;
        if (d.filtered)
            d.view.erase(d.view.begin() + p);
        // A cursor past the removed row steps back to stay on its row: pos 4 with removal at 2
        // becomes 3. A cursor on the removed row keeps p, which now names the row that followed.
        if (d.pos > p)
            --d.pos;
        Q_EMIT cursors[qsizetype(i)]->rowsRemoved(p, p);
    }
}

void RowStore::notifyRestored(int id)
{
    // A row coming back (an undo) takes its old place among the rows.
    std::vector<int> at;
    for (RecordSet *rs : cursors) {
        const std::vector<int> &r = rs->d->rows();
        // This is where the id belongs among the cursor's rows: for rows {2,5,9}, id 7 gives 2. A
        // filtered view takes the row at that place without testing it against the filter.
        at.push_back(int(std::lower_bound(r.begin(), r.end(), id) - r.begin()));
        Q_EMIT rs->rowsAboutToBeInserted(at.back(), at.back());
    }
    m_live.insert(std::lower_bound(m_live.begin(), m_live.end(), id), id);
    for (size_t i = 0; i < size_t(cursors.size()); ++i) {
        RecordSet::Private &d = *cursors[qsizetype(i)]->d;
        if (d.filtered)
            d.view.insert(d.view.begin() + at[i], id);
        // A cursor on or after the insert point moves up one to stay on its row, so pos 2 with an
        // insert at 2 becomes 3.
        if (d.pos >= at[i])
            ++d.pos;
        Q_EMIT cursors[qsizetype(i)]->rowsInserted(at[i], at[i]);
    }
}

// Called with true before the rows are replaced and with false after. The second call rebuilds
// each filtered view from the new live ids and puts every cursor on the first row.
void RowStore::notifyReset(bool before)
{
    for (RecordSet *rs : cursors) {
        if (before) {
            Q_EMIT rs->aboutToReset();
        } else {
            rs->d->applyFilter();
            rs->d->pos = 0;
            rs->d->onDeleted = false;
            Q_EMIT rs->reset();
        }
    }
}

// ---- RecordSet -------------------------------------------------------------

RecordSet::RecordSet(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
}

RecordSet::~RecordSet()
{
    if (!d->store)
        return;
    // Leaving an immediate row set writes its last row, as closing does.
    if (d->store->mode() == UpdateMode::Immediate && d->store->cursors.size() == 1) {
        try {
            d->store->writePending();
        } catch (const DbError &e) {
            qCWarning(lcDb) << "row set closed with a change that could not be written:" << e.message();
        }
    }
    // Unregisters, so that the store's notices never reach a destroyed cursor.
    d->store->cursors.removeOne(this);
}

static DbError notOpen()
{
    return DbError(QStringLiteral("记录集未打开"));
}

RowStore &RecordSet::Private::checkedStore() const
{
    if (!store)
        throw notOpen();
    return *store;
}

// An open row set is closed first, which writes an immediate-mode row. If loading then throws, the
// row set stays closed.
void RecordSet::open(Connection &c, const QString &sql, UpdateMode mode, const QVariantList &params)
{
    if (d->store)
        close();
    auto store = std::make_shared<RowStore>(c, sql, mode, params);
    store->load();
    // The reset signals are sent only after loading succeeded, so listeners always see
    // aboutToReset paired with reset.
    Q_EMIT aboutToReset();
    d->store = std::move(store);
    d->store->cursors.append(this);
    d->filtered = false;
    d->filter = RowFilter();
    d->view.clear();
    d->pos = 0;
    d->onDeleted = false;
    Q_EMIT reset();
}

bool RecordSet::isOpen() const
{
    return d->store != nullptr;
}

void RecordSet::close()
{
    if (!d->store)
        return;
    // The write comes before any state changes. If it throws, the row set stays open on the same
    // rows.
    if (d->store->mode() == UpdateMode::Immediate)
        d->store->writePending();
    Q_EMIT aboutToReset();
    d->store->cursors.removeOne(this);
    d->store.reset();
    d->filtered = false;
    d->filter = RowFilter();
    d->view.clear();
    d->pos = 0;
    Q_EMIT reset();
}

void RecordSet::requery()
{
    RowStore &s = d->checkedStore();
    // Read into fresh rows first: a failing statement leaves the rows as they were.
    auto fresh = std::make_shared<RowStore>(s.connection(), s.sql(), s.mode(), s.params());
    fresh->load();
    // The list is copied because every current cursor moves over to the fresh store, and the copy
    // becomes that store's list.
    const QList<RecordSet *> cursors = s.cursors;
    s.notifyReset(true);
    fresh->cursors = cursors;
    for (RecordSet *rs : cursors) {
        rs->d->store = fresh;  // the old rows go with the last cursor leaving them
        // Filters stay; a filter naming a column that went away is dropped.
        if (!rs->d->filtered)
            continue;
        try {
            // The filter text is parsed again against the new columns, because the parsed
            // conditions hold column indexes that may no longer match.
            rs->d->filter = RowFilter::parse(rs->d->filter.text(), fresh->fields());
        } catch (const DbError &) {
            rs->d->filtered = false;
            rs->d->filter = RowFilter();
        }
    }
    // Rebuilds the views and puts every cursor on the first row, clearing the removed-row mark.
    fresh->notifyReset(false);
}

QString RecordSet::source() const
{
    return d->store ? d->store->sql() : QString();
}

Connection *RecordSet::connection() const
{
    return d->store ? &d->store->connection() : nullptr;
}

RecordSet::UpdateMode RecordSet::updateMode() const
{
    return d->store ? d->store->mode() : UpdateMode::Batch;
}

bool RecordSet::isUpdatable() const
{
    return d->store && d->store->isUpdatable();
}

const FieldList &RecordSet::fields() const
{
    static const FieldList none;
    return d->store ? d->store->fields() : none;
}

int RecordSet::fieldCount() const
{
    return int(fields().size());
}

QStringList RecordSet::fieldNames() const
{
    QStringList names;
    for (const FieldInfo &f : fields())
        names << f.name;
    return names;
}

// An exact match wins before the looser SqlName::same comparison, so a name that loosely matches
// several columns still finds the exactly equal one.
int RecordSet::fieldIndex(const QString &name) const
{
    const FieldList &f = fields();
    for (int i = 0; i < f.size(); ++i)
        if (f.at(i).name == name)
            return i;
    for (int i = 0; i < f.size(); ++i)
        if (SqlName::same(f.at(i).name, name))
            return i;
    return -1;
}

int RecordSet::recordCount() const
{
    return d->store ? d->count() : 0;
}

bool RecordSet::eof() const
{
    // EOF holds when pos reaches count(). With no rows, pos 0 already counts as EOF.
    return !d->store || d->pos >= d->count();
}

bool RecordSet::bof() const
{
    // BOF also holds whenever there are no rows, so an empty row set is at both BOF and EOF.
    return !d->store || d->pos < 0 || d->count() == 0;
}

int RecordSet::position() const
{
    return bof() || eof() ? -1 : d->pos;
}

// Moving off a row writes it in immediate mode (and stays put when that fails).
void RecordSet::Private::leaveRow()
{
    if (store && store->mode() == RecordSet::UpdateMode::Immediate)
        store->writePending();
}

void RecordSet::setPosition(int pos)
{
    d->checkedStore();
    // If leaving the row fails to write, the throw comes before pos changes, so the cursor stays
    // put.
    d->leaveRow();
    d->onDeleted = false;
    // Clamps the position: any negative value becomes -1 (BOF), and anything past the last row
    // becomes count() (EOF). With 10 rows, pos 15 gives 10.
    d->pos = pos < 0 ? -1 : std::min(pos, d->count());
}

void RecordSet::moveFirst()
{
    setPosition(0);
}

void RecordSet::moveLast()
{
    // With no rows this asks for -1, which is BOF.
    setPosition(d->store ? d->count() - 1 : 0);
}

void RecordSet::moveNext()
{
    d->checkedStore();
    // Moving from EOF throws rather than staying at EOF.
    if (eof())
        throw DbError(QStringLiteral("已在记录集末尾"));
    // After a removal the cursor already stands on the following row.
    setPosition(d->onDeleted ? d->pos : d->pos + 1);
}

void RecordSet::movePrevious()
{
    d->checkedStore();
    // From the first row the cursor moves to BOF (-1); only at BOF does it throw.
    if (d->pos < 0)
        throw DbError(QStringLiteral("已在记录集开头"));
    setPosition(d->pos - 1);
}

RecordSet::Bookmark RecordSet::bookmark() const
{
    if (bof() || eof() || d->onDeleted)
        return {};
    // The bookmark holds the row id rather than the position, so it stays valid across filters and
    // clones sharing the store.
    return {d->rows()[size_t(d->pos)]};
}

void RecordSet::setBookmark(const Bookmark &b)
{
    d->checkedStore();
    const int p = b.isValid() ? d->positionOf(int(b.id)) : -1;
    if (p < 0)
        throw DbError(QStringLiteral("书签所指的记录不在当前记录集中"));
    setPosition(p);
}

bool RecordSet::find(const QString &criterion)
{
    RowStore &s = d->checkedStore();
    // The criterion is parsed before leaving the row, so a bad criterion throws with the cursor
    // untouched.
    const RowFilter f = RowFilter::parse(criterion, s.fields());
    d->leaveRow();
    const std::vector<int> &rows = d->rows();
    // BOF (-1) starts the search at row 0. When nothing matches, pos ends at count(), which is
    // EOF.
    int p = std::max(d->pos, 0);
    if (d->onDeleted)
        d->onDeleted = false;
    for (; p < int(rows.size()); ++p) {
        const int id = rows[size_t(p)];
        if (f.matches([&](int col) { return s.value(id, col); }))
            break;
    }
    d->pos = p;
    return p < int(rows.size());
}

std::unique_ptr<RecordSet> RecordSet::clone(QObject *parent) const
{
    RowStore &s = d->checkedStore();
    // The clone shares the store and joins its cursor list but gets a fresh Private: no filter and
    // position 0.
    auto c = std::make_unique<RecordSet>(parent);
    c->d->store = d->store;
    s.cursors.append(c.get());
    return c;
}

int RecordSet::Private::currentId() const
{
    checkedStore();
    if (onDeleted)
        throw DbError(QStringLiteral("当前记录已被删除"));
    if (pos < 0 || pos >= count())
        throw DbError(QStringLiteral("没有当前记录（已在记录集开头或末尾）"));
    return rows()[size_t(pos)];
}

static int checkedColumn(const RecordSet &rs, const QString &name)
{
    const int col = rs.fieldIndex(name);
    if (col < 0)
        throw DbError(QStringLiteral("记录集中没有列“%1”").arg(name));
    return col;
}

static void checkColumn(const RecordSet &rs, int col)
{
    if (col < 0 || col >= rs.fieldCount())
        throw DbError(QStringLiteral("列号 %1 超出范围").arg(col));
}

QVariant RecordSet::value(const QString &name) const
{
    return value(checkedColumn(*this, name));
}

QVariant RecordSet::value(int col) const
{
    const int id = d->currentId();
    checkColumn(*this, col);
    return d->store->value(id, col);
}

void RecordSet::setValue(const QString &name, const QVariant &v)
{
    setValue(checkedColumn(*this, name), v);
}

void RecordSet::setValue(int col, const QVariant &v)
{
    const int id = d->currentId();
    checkColumn(*this, col);
    d->store->setValue(id, col, v);
}

int RecordSet::Private::idAt(int p) const
{
    checkedStore();
    if (p < 0 || p >= count())
        throw DbError(QStringLiteral("行号 %1 超出范围").arg(p));
    return rows()[size_t(p)];
}

QVariant RecordSet::valueAt(int pos, int col) const
{
    const int id = d->idAt(pos);
    checkColumn(*this, col);
    return d->store->value(id, col);
}

void RecordSet::setValueAt(int pos, int col, const QVariant &v)
{
    const int id = d->idAt(pos);
    checkColumn(*this, col);
    d->store->setValue(id, col, v);
}

RecordSet::RowStatus RecordSet::statusAt(int pos) const
{
    return d->store->row(d->idAt(pos)).status;
}

void RecordSet::addNew()
{
    RowStore &s = d->checkedStore();
    d->leaveRow();
    const int id = s.appendNewRow();
    d->onDeleted = false;
    // The cursor is placed by looking up the new id among this cursor's rows once appendNewRow has
    // returned.
    d->pos = d->positionOf(id);
}

void RecordSet::cancelUpdate()
{
    if (bof() || eof() || d->onDeleted)
        return;
    const int id = d->rows()[size_t(d->pos)];
    // The status is read before cancelling, because cancelling a new row removes it. With 4 old
    // rows and the new one at 4, pos stays 4 after the removal, count() drops to 4, and pos
    // becomes 3.
    const bool wasNew = d->store->row(id).status == RowStatus::New;
    d->store->cancelRow(id);
    // A cancelled new row leaves the cursor on the row before it.
    if (wasNew && d->pos >= d->count())
        d->pos = std::max(d->count() - 1, 0);
}

void RecordSet::update()
{
    if (updateMode() == UpdateMode::Immediate)
        d->checkedStore().writePending();
}

void RecordSet::deleteCurrent()
{
    const int id = d->currentId();
    // The position is saved and put back around removeRow, so the cursor keeps its index, which
    // now names the following row.
    const int p = d->pos;
    d->store->removeRow(id);
    d->pos = p;
    d->onDeleted = true;
}

void RecordSet::deleteAt(int pos)
{
    d->store->removeRow(d->idAt(pos));
}

bool RecordSet::hasPendingChanges() const
{
    return d->store && d->store->hasPending();
}

void RecordSet::updateBatch()
{
    d->checkedStore().writePending();
}

void RecordSet::cancelBatch()
{
    d->checkedStore().cancelPending();
}

void RecordSet::beginChangeStep()
{
    d->checkedStore().beginStep();
}

void RecordSet::endChangeStep()
{
    if (d->store)
        d->store->endStep();
}

void RecordSet::setStoredValue(qint64 key, const QString &name, const QVariant &v)
{
    RowStore &s = d->checkedStore();
    if (const int col = fieldIndex(name); col >= 0)
        s.setStoredValue(key, col, v);
}

void RecordSet::addStoredChange(std::shared_ptr<StoredChange> change)
{
    d->checkedStore().addStoredChange(std::move(change));
}

bool RecordSet::canUndo() const
{
    return d->store && d->store->canUndo();
}

bool RecordSet::canRedo() const
{
    return d->store && d->store->canRedo();
}

bool RecordSet::undo()
{
    // The removed-row mark is cleared because an undone removal puts rows back, and notifyRestored
    // shifts positions.
    d->onDeleted = false;
    return d->checkedStore().undo();
}

bool RecordSet::redo()
{
    d->onDeleted = false;
    return d->checkedStore().redo();
}

void RecordSet::setFilter(const QString &text)
{
    RowStore &s = d->checkedStore();
    RowFilter f = RowFilter::parse(text, s.fields());  // throws before anything changes
    d->leaveRow();
    Q_EMIT aboutToReset();
    // A blank text parses to an empty filter and turns filtering off, so rows() falls back to the
    // live ids.
    d->filtered = !f.isEmpty();
    d->filter = std::move(f);
    d->applyFilter();
    d->pos = 0;
    d->onDeleted = false;
    Q_EMIT reset();
}

QString RecordSet::filter() const
{
    return d->filtered ? d->filter.text() : QString();
}
