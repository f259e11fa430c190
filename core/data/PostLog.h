#pragma once
#include <QList>
#include <QString>
#include <QVariant>

#include "db/SqlDialect.h"

// The texts of the change-log row a post writes ("EKLE" or "YENILE"), shared by the datasets'
// own posts and by the writers that change many records in one statement and log each of
// them as its post would have.
namespace PostLog {

// A logged field of the record: its value before the post (of an edit) and after it.
struct Field
{
    QString name;
    ColumnType type = ColumnType::Text;
    QVariant old;
    QVariant now;
};

struct Texts
{
    QString change;  // DEGISIKLIK: "BP : " and, of an edit, each changed field old -> new
    QString content; // ICERIK1: one line per field, an edit's changed ones with the old value
};

Texts Of(const QList<Field> &fields, bool editing);

} // namespace PostLog
