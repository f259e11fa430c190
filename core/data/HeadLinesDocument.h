#pragma once
#include <QList>
#include <QObject>
#include <QStringList>

#include "data/FieldWatch.h"
#include "data/TDDSet.h"
#include "dm/CompanyContext.h"

// A document of a head and its lines (an invoice; a waybill, a warehouse slip, a quote, a
// sale to come), without any window: the head and line datasets, the read-only lists their
// lookups show, the reactions to what is typed, the totals that follow the lines, and the
// save of both batches in one transaction. A window binds its controls to the datasets and
// shows what the document asks for (signals); the document's own rules are a descendant's.
//
// Each line keeps the head's key (the link field). A descendant fills a new head and a new
// line, checks them before they are stored, and computes the totals (computeTotals), which
// the document runs after the lines stored, deleted or typed, once the typing pauses.
//
// The document works in the company it is given: its datasets and statements run on that
// company's connection (a company connection, which logs changes under its user), and its
// numbers, user, branch, period and settings are that company's.
//
// Every document alive is listed (Alive), so that another window finds the document a
// person is working on by what it is, not by a window's name.
class HeadLinesDocument : public QObject
{
    Q_OBJECT
public:
    struct Tables
    {
        QString head, headOrder; // the head table and the order of a list of heads
        QString lines, lineOrder;
        QString key;       // the head's key, which each line keeps
        QString linesName; // the lines dataset's name (reports and layouts know it by it)
    };
    // `head`: a dataset to stand as the head (a window's list of the documents), else the
    // document makes its own; it runs on the company's connection either way.
    HeadLinesDocument(QObject *owner, const CompanyContext &company, const Tables &tables,
                      TDDSet *head = nullptr);
    ~HeadLinesDocument() override;

    const CompanyContext &Company() const { return m_company; }
    TSarvonaDB &Db() const { return *m_db; }

    TDDSet *Head() const { return m_head; }
    TDDSet *Lines() const { return m_lines; }
    const QString &KeyField() const { return m_key; }
    // The head is on a record, stored or being typed.
    bool HasHeadRecord() const;
    // A head field's value as a number (0 without a head or without the field).
    double HeadValue(const char *field) const;
    qint64 HeadKey() const { return qint64(HeadValue(m_keyName.constData())); }
    // The head into edit, unless it is being typed already.
    void EditHead();

    // Runs the totals now (nothing while copying or without a head), after the lines, or at
    // once when a recalculation is due (before the totals are read).
    void RecalcTotals();
    void ScheduleTotals();
    void FlushTotals();
    bool Copying = false; // no reactions or recalculations while a document is copied

    // The lists that the lookups and pickers read, opened when a window shows the document.
    void OpenLists();

    // The head and its lines stored in one transaction: empty when saved, else the user's
    // text of the refusal (the batches kept to save again).
    QString SaveBatch(QString *reason = nullptr);

    // The documents alive of type D, the first made first.
    template <class D>
    static QList<D *> Alive()
    {
        QList<D *> found;
        for (HeadLinesDocument *d : all())
            if (auto *typed = qobject_cast<D *>(d))
                found << typed;
        return found;
    }

signals:
    // A refusal or a missing value names the field a person should go to (a line's field for
    // the lines); the window that shows the document moves the focus there.
    void focusWanted(const QString &field);
    // The document put a head field's typed value back: the control that took the typing
    // shows the stored value again once its own write is over.
    void valuePutBack(const QString &field);

protected:
    // A read-only list of a lookup or a picker, opened with the others (OpenLists).
    TDDSet *addList(const char *name, const QString &table, const QString &order,
                    const QString &columns = {});
    FieldWatch *watchHead(QStringList fields, FieldWatch::Changed changed);
    FieldWatch *watchLines(QStringList fields, FieldWatch::Changed changed);

    virtual void newHead(TDDSet &head) = 0;
    virtual void checkHead(TDDSet &) {}
    virtual void newLine(TDDSet &) {}
    virtual void checkLine(TDDSet &) {}
    virtual void computeTotals() = 0;

    QList<TDDSet *> m_lists;

    // A dataset of the document's own on the company's connection.
    TDDSet *addDataSet(const QString &name);

private:
    static QList<HeadLinesDocument *> &all();
    CompanyContext m_company;
    TSarvonaDB *m_db;
    TDDSet *m_head;
    TDDSet *m_lines;
    QString m_key;
    QByteArray m_keyName; // the key as HeadValue takes it
    bool m_totalsDue = false;
};
