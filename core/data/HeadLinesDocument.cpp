/*
 * Joins a head dataset and a lines dataset into one document whose changes are cached until
 * SaveBatch sends both. The constructor links the lines to the head's key and hangs the
 * descendant's hooks on the datasets' events. Events of the lines call ScheduleTotals, which
 * queues one FlushTotals on the event loop; that reaches computeTotals through RecalcTotals if the
 * head is being edited. A shared list holds the documents alive, from constructor to destructor.
 */
#include "HeadLinesDocument.h"

#include <stdexcept>
#include <QTimer>

#include "TFSDM.h"
#include "data/HeadLinesSave.h"
#include "data/TSarvonaDB.h"

using namespace Qt::StringLiterals;

namespace {

// Runs in the constructor's initializer list, so a document without a company connection is not
// built and does not get into the list. A null connection fails the cast as well.
TSarvonaDB *companyConnection(const CompanyContext &company)
{
    auto *db = dynamic_cast<TSarvonaDB *>(company.db);
    if (!db)
        throw std::invalid_argument("a document needs a company connection");
    return db;
}

} // namespace

QList<HeadLinesDocument *> &HeadLinesDocument::all()
{
    static QList<HeadLinesDocument *> documents;
    return documents;
}

HeadLinesDocument::HeadLinesDocument(QObject *owner, const CompanyContext &company,
                                     const Tables &tables, TDDSet *head)
    : QObject(owner)
    , m_company(company)
    , m_db(companyConnection(company))
    , m_head(head ? head : new TDDSet(this, u"tHead"_s))
    , m_key(tables.key)
    , m_keyName(tables.key.toLatin1())
{
    all() << this;
    m_head->SetConnection(m_db);
    m_head->eTableName = tables.head;
    m_head->eOrder = tables.headOrder;
    m_head->CachedUpdates = true;
    m_head->OnNewRecord = [this](TDDSet &d) { newHead(d); };
    m_head->BeforePost = [this](TDDSet &d) { checkHead(d); };

    m_lines = addDataSet(tables.linesName.isEmpty() ? u"tLines"_s : tables.linesName);
    m_lines->eTableName = tables.lines;
    m_lines->eOrder = tables.lineOrder;
    m_lines->CachedUpdates = true;
    // With the key "ID" the filter reads "ID=:ID"; the value is taken from the head's current
    // record when the lines are opened.
    m_lines->eFilter = m_key + u"=:"_s + m_key;
    m_lines->LinkParam(m_key, m_head);
    // A line typed into a stored head puts the head into edit: both are saved together.
    m_lines->BeforeInsert = [this](TDDSet &) {
        if (!m_head->IsEditing() && m_head->RecNo() >= 0)
            m_head->Edit();
    };
    m_lines->OnNewRecord = [this](TDDSet &d) {
        // The key is written before newLine runs, so a descendant's defaults can rely on it.
        d.FieldByName(m_key).SetValue(HeadKey());
        newLine(d);
    };
    m_lines->BeforePost = [this](TDDSet &d) { checkLine(d); };
    // The totals follow the stored lines once the typing pauses, not after each line: a
    // recalculation reads every line, and a save recalculates anyway.
    m_lines->AfterPost = [this](TDDSet &) {
        if (!Copying)
            ScheduleTotals();
    };
    m_lines->AfterDelete = m_lines->AfterPost;
    // The totals shown follow a line while it is typed, and one given up.
    connect(m_lines, &TDDSet::rowChanged, this, [this] {
        if (m_lines->IsEditing() && !Copying)
            ScheduleTotals();
    });
    connect(m_lines, &TDDSet::stateChanged, this, [this](DataSetState state) {
        // Browse follows a post as well as a cancel; after a post the totals are already due, and
        // ScheduleTotals then adds nothing.
        if (state == DataSetState::Browse && !Copying)
            ScheduleTotals();
    });
}

HeadLinesDocument::~HeadLinesDocument()
{
    all().removeOne(this);
}

bool HeadLinesDocument::HasHeadRecord() const
{
    return m_head->Active() && (m_head->RecNo() >= 0 || m_head->IsEditing());
}

double HeadLinesDocument::HeadValue(const char *field) const
{
    if (!HasHeadRecord())
        return 0;
    const TField *f = m_head->FindField(QLatin1String(field));
    return f ? f->AsFloat() : 0;
}

void HeadLinesDocument::EditHead()
{
    if (!m_head->IsEditing())
        m_head->Edit();
}

void HeadLinesDocument::RecalcTotals()
{
    // Cleared here too, so that a FlushTotals still queued after a direct recalculation finds
    // nothing due.
    m_totalsDue = false;
    if (Copying || !HasHeadRecord())
        return;
    computeTotals();
}

void HeadLinesDocument::ScheduleTotals()
{
    if (m_totalsDue)
        return;
    m_totalsDue = true;
    // A timer of 0 fires when control is back in the event loop, so ten changes made in one go
    // cost one recalculation. With `this` as its context the call is dropped if the document is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { FlushTotals(); });
}

void HeadLinesDocument::FlushTotals()
{
    // A head left without saving keeps its totals as they were.
    if (m_totalsDue && m_head->IsEditing())
        FSDM->RunShowingErrors([this] { RecalcTotals(); });
    m_totalsDue = false;
}

void HeadLinesDocument::OpenLists()
{
    // Lists already open are left as they are, so this can be called again.
    for (TDDSet *d : std::as_const(m_lists))
        if (!d->Active())
            FSDM->RunShowingErrors([d] { d->Open(); });
}

QString HeadLinesDocument::SaveBatch(QString *reason)
{
    return HeadLinesSave::Save(*m_db, *m_head, m_lines, reason);
}

TDDSet *HeadLinesDocument::addList(const char *name, const QString &table, const QString &order,
                                   const QString &columns)
{
    TDDSet *d = addDataSet(QLatin1String(name));
    d->eTableName = table;
    d->eOrder = order;
    d->eColumns = columns;
    // Without update kinds the dataset's Insert, Edit and Delete throw OperationAborted, which is
    // what makes the list read-only.
    d->eAllowedUpdateKinds = {};
    m_lists << d;
    return d;
}

TDDSet *HeadLinesDocument::addDataSet(const QString &name)
{
    auto *d = new TDDSet(this, name);
    d->SetConnection(m_db);
    return d;
}

FieldWatch *HeadLinesDocument::watchHead(QStringList fields, FieldWatch::Changed changed)
{
    // The watch is a child of the head dataset and is deleted with it; the caller keeps the
    // pointer to pause it or take a snapshot, not to delete it.
    return new FieldWatch(m_head, std::move(fields), std::move(changed));
}

FieldWatch *HeadLinesDocument::watchLines(QStringList fields, FieldWatch::Changed changed)
{
    return new FieldWatch(m_lines, std::move(fields), std::move(changed));
}
