// Record counters from SAYACLAR, free-form LOG entries and the handlers of the module's own
// datasets (users, messages, currencies and rates).
#include "ProgramProfile.h"
#include "TFSDM.h"

#include <QDateTime>
#include <QSqlQuery>

#include "data/Counters.h"
#include "text/WorkstationLocale.h"
#include "ui/PromptService.h"
#include "WaitCursor.h"

using namespace Qt::StringLiterals;

qint64 TFSDM::NextCounterValue(const QString &series)
{
    q.Close();
    WaitCursor wait;
    try {
        applyCommandTimeout(&q);
        const Counters::NumberedKey key = Counters::numberedKey(series);
        if (SqlTraceOn)
            appendSqlTrace(u"SAYACLAR: "_s + series);
        return Counters::draw(DB, series, key);
    } catch (const DbError &e) {
        if (e.connectionLost())
            DB.Disconnect(); // the next statement connects again
        // Handing out a made-up number would let two documents share it: the insert stops.
        ReportError(u"Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.("_s +
                    e.message() + QLatin1Char(')'));
        throw OperationAborted();
    }
}

void TFSDM::WriteLogEntry(const QString &table, const QString &recordNumber,
                          const QString &operation, const QString &change)
{
    QString text = change;
    text.remove(QLatin1Char('\''));
    text.remove(QLatin1Char('"'));
    // Cut to the column widths so that the server kind takes what the file kind takes; the
    // programs cut differently.
    const ProgramProfile::LogEntryWidths &w = ProgramProfile::current().logEntryWidths;
    const QString sql =
        u"INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) VALUES  ("_s +
        DateSqlLiteral(QDate::currentDate()) + QLatin1Char(',') +
        SqlQuote(WorkstationLocale::timeText(QTime::currentTime())) + QLatin1Char(',') +
        SqlQuote(table.left(w.table)) + QLatin1Char(',') + SqlQuote(UserCode.left(w.user)) +
        QLatin1Char(',') + SqlQuote(operation.left(w.operation)) + QLatin1Char(',') +
        SqlQuote(recordNumber.left(w.record)) + QLatin1Char(',') + SqlQuote(text.left(w.change)) +
        QLatin1Char(')');
    try {
        DB.exec(sql);
    } catch (const DbError &e) {
        PromptService::current().box(PromptService::BoxKind::Info, ApplicationTitle(), e.message());
    }
}

// ------------------------------------------------------------------ the module's datasets

void TFSDM::SetupOwnDatasets()
{
    const struct
    {
        TDDSet *dataSet;
        const char *name;
        const char *table;
    } sets[] = {{&tUser, "tUser", "USER"},
                {&tMesaj, "tMesaj", "MESAJ"},
                {&tDoviz, "tDoviz", "DOVIZ"},
                {&tDovizD, "tDovizD", "DOVIZISL"},
                {&tKurGir, "tKurGir", "DOVIZISL"}};
    for (const auto &s : sets) {
        s.dataSet->setObjectName(QString::fromLatin1(s.name));
        s.dataSet->eTableName = QString::fromLatin1(s.table);
        s.dataSet->SetConnection(&DB);
    }
    tUser.OnNewRecord = [this](TDDSet &d) { tUserNewRecord(d); };
    tUser.BeforeDelete = [this](TDDSet &d) { tUserBeforeDelete(d); };
    tMesaj.OnNewRecord = [this](TDDSet &d) { tMesajNewRecord(d); };
    tDoviz.AfterOpen = [this](TDDSet &d) { tDovizAfterOpen(d); };
    tDovizD.OnNewRecord = [this](TDDSet &d) { tDovizDNewRecord(d); };
    tKurGir.OnNewRecord = [this](TDDSet &d) { tKurGirNewRecord(d); };

    // The rates follow the current currency: each opening of tDovizD reads the rates of
    // tDoviz's current row, and moving in tDoviz reads them again.
    tDovizD.BeforeOpen = [this](TDDSet &d) {
        d.eFilter = tDoviz.Active()
                        ? u"KODU="_s + SqlQuote(tDoviz.FieldByName(u"KODU"_s).AsString())
                        : QString();
    };
    tDoviz.AfterScroll = [this](TDDSet &) {
        if (tDovizD.Active())
            tDovizD.Requery();
    };
    if (ProgramProfile::current().logsRateChanges) {
        tDovizD.AfterInsert = [this](TDDSet &d) { RememberFieldValues(d, u"EKLE"_s); };
        tDovizD.BeforeEdit = [this](TDDSet &d) { RememberFieldValues(d, u"YENILE"_s); };
        tDovizD.AfterPost = [this](TDDSet &d) { WriteDataSetLog(d); };
    }
}

void TFSDM::RememberFieldValues(TDDSet &dataSet, const QString &operation)
{
    // As many fields as the log keeps; the rates have seven.
    constexpr int kRemembered = 256;
    PendingLogOperation = operation;
    RememberedValues.clear();
    for (int i = 0; i < dataSet.FieldCount() && i < kRemembered; ++i)
        RememberedValues.append(operation == "EKLE"_L1 ? QVariant() : dataSet.Fields(i).Value());
}

void TFSDM::WriteDataSetLog(TDDSet &dataSet)
{
    if (GetSetting(u"Sistem"_s, u"Log Tutma Aktif"_s, u"0"_s) == "0"_L1)
        return;
    const QString operation = PendingLogOperation.isEmpty() ? u"EKLE"_s : PendingLogOperation;
    PendingLogOperation.clear();
    if (dataSet.FieldCount() == 0)
        return;
    const auto part = [](const TField &f) {
        return f.FieldName.leftJustified(12, QLatin1Char(' ')) + u"\t:"_s;
    };
    const auto quoted = [](const QString &text) {
        return QLatin1Char('"') + text + QLatin1Char('"');
    };
    const TField &first = dataSet.Fields(0);
    const QString record = TField::TextOf(first.Value(), first.DataType);
    QString content = part(first) + quoted(record);
    QString change;
    for (int i = 1; i < dataSet.FieldCount(); ++i) {
        const TField &f = dataSet.Fields(i);
        const QString now = TField::TextOf(f.Value(), f.DataType);
        const QVariant kept = RememberedValues.value(i);
        const QString old = TField::TextOf(kept, f.DataType);
        if (now.isEmpty() && old.isEmpty())
            continue;
        content += u"\r\n"_s + part(f);
        if (operation == "YENILE"_L1 && !kept.isNull() && old != now) {
            change += now + QLatin1Char(' ');
            content += QLatin1Char(' ') + quoted(old) + u"\t-->\t"_s;
        }
        content += QLatin1Char(' ') + quoted(now);
    }
    if (operation == "YENILE"_L1 && change.isEmpty())
        return; // an edit that changed nothing
    if (!HostName.isEmpty()) {
        // Looked up on the first row that shows it rather than at the start.
        if (HostAddress.isEmpty()) {
            QString name;
            GetHostNameAndAddress(name, HostAddress);
        }
        content += u"\r\nHost and IP    :  "_s + HostName + QLatin1Char(' ') + HostAddress;
    }
    // Values are cut to the columns of LOG, so that the server takes what the file takes.
    try {
        DB.exec(u"INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) "
                "VALUES (?,?,?,?,?,?,?,?)"_s,
                {DB.toStored(QDate::currentDate(), ColumnType::DateTime),
                 WorkstationLocale::timeText(QTime::currentTime()), UserCode.left(15), operation,
                 dataSet.TableNameFind().left(15), record.left(25), change.left(100), content});
    } catch (const DbError &e) {
        ShowInfo(u"Log Tutulamıyor; "_s + e.message());
    }
}

void TFSDM::tUserNewRecord(TDDSet &dataSet)
{
    dataSet.FieldByName(u"YETKISI"_s).SetValue(7);
}

void TFSDM::tUserBeforeDelete(TDDSet &dataSet)
{
    if (!AskYesNo(u"Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"_s)) {
        ShowError(u"İşlem iptal Edildi"_s);
        throw OperationAborted();
    }
    RunSql(u"DELETE FROM USERD WHERE KODU="_s +
           SqlQuote(dataSet.FieldByName(u"KODU"_s).AsString()));
}

void TFSDM::tMesajNewRecord(TDDSet &dataSet)
{
    const QDateTime now = QDateTime::currentDateTime();
    dataSet.FieldByName(u"GONDEREN"_s).SetValue(UserCode);
    // Whole seconds: both kinds then hold the same value.
    dataSet.FieldByName(u"TARIH"_s)
        .SetValue(QDateTime(now.date(),
                            QTime(now.time().hour(), now.time().minute(), now.time().second())));
    dataSet.FieldByName(u"OKUNDU"_s).SetValue(false);
}

void TFSDM::tDovizAfterOpen(TDDSet &dataSet)
{
    // A filtered list that comes back empty says nothing about the table.
    if (dataSet.CommandText.contains("WHERE"_L1, Qt::CaseInsensitive) || !dataSet.IsEmpty())
        return;
    for (const char *code : {"YTL", "TL", "USD", "EURO", "GBP"}) {
        dataSet.Append();
        try {
            dataSet.FieldByName(u"KODU"_s).SetValue(QString::fromLatin1(code));
            dataSet.Post();
        } catch (...) {
            dataSet.Cancel();
            throw;
        }
    }
}

void TFSDM::tDovizDNewRecord(TDDSet &dataSet)
{
    dataSet.FieldByName(u"TARIH"_s).SetValue(GetProgramDate());
    // A new rate belongs to the current currency.
    if (tDoviz.Active() && !tDoviz.IsEmpty())
        dataSet.FieldByName(u"KODU"_s).SetValue(tDoviz.FieldByName(u"KODU"_s).Value());
}

void TFSDM::tKurGirNewRecord(TDDSet &dataSet)
{
    dataSet.FieldByName(u"TARIH"_s).SetValue(GetProgramDate());
}
