/*
 * Builds a master-detail window whose two tables are chosen at run time from entries in an INI
 * layout file. The first show runs Configure once, which reads or asks for the names, checks that
 * the tables exist and binds them to the list and the detail grid. From then on, moving in tM
 * requeries tD, whose query takes its parameters from the current master row.
 */
#include "TFGeneric.h"

#include <QRegularExpression>
#include <QShowEvent>

#include "TFSDM.h"
#include "db/Schema.h"
#include "forms/StdFormRules.h"
#include "text/IniFile.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"Generic Form Tanimlari"_s;

// The key's value, asked for when empty; a non-empty answer is written back.
QString readOrAsk(IniFile &ini, const QString &key, const QString &title, const QString &prompt)
{
    QString value = ini.value(kSection, key).trimmed();
    if (value.isEmpty()) {
        const std::optional<QString> answer =
            PromptService::current().input(title, prompt, QString(), false);
        // A cancelled or blank answer leaves the file as it was, so the question comes again with
        // the next window.
        if (answer && !answer->trimmed().isEmpty()) {
            value = answer->trimmed();
            ini.setValue(kSection, key, value);
            ini.save();
        }
    }
    return value;
}

void requireTable(const QString &table)
{
    if (!SchemaBuilder::tableExists(FSDM->DB, table))
        throw DbError(table + u" Tablosu Bulunamadı"_s);
}

} // namespace

TFGeneric::TFGeneric() : TFStdDao(nullptr, u"FGeneric"_s)
{
    tM = new TDDSet(this, u"tM"_s);
    tM->SetConnection(FSDM ? &FSDM->DB : nullptr);
    tD = new TDDSet(this, u"tD"_s);
    tD->SetConnection(FSDM ? &FSDM->DB : nullptr);
    tD->eNotClrCT = true;
    tM->AfterScroll = [this](TDDSet &) {
        // tM can scroll before Configure has opened the detail, or when there is none.
        if (tD->Active())
            tD->Requery();
    };
}

void TFGeneric::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && !m_configured) {
        // Set before the call, so a configuration that fails is not repeated on this window.
        m_configured = true;
        FSDM->RunShowingErrors([this] { Configure(); });
    }
    TFStdDao::showEvent(event);
}

void TFGeneric::Configure()
{
    IniFile ini(LayoutFileName());
    ini.load();
    const QString master =
        readOrAsk(ini, u"Master Table Name"_s, u"Master Table Name"_s, u"Table Name"_s);
    const QString detail = readOrAsk(ini, u"Detail Table Name"_s, kSection, u"Detail Table Name"_s);
    const QString relation =
        readOrAsk(ini, u"Master Detail Relation"_s, kSection, u"Master Detail Relation"_s);
    if (master.isEmpty())
        return;
    requireTable(master);
    tM->eTableName = master;
    SetListDataSet(tM);
    if (detail.isEmpty())
        return;
    requireTable(detail);
    if (!relation.isEmpty() && !StdFormRules::IsOneCondition(relation))
        throw DbError(u"Master Detail Relation tek bir koşul olmalıdır: "_s + relation);
    // With detail SATIR and relation "FISID=:FISID" the text ends in WHERE (FISID=:FISID), and the
    // loop below links FISID to tM. An empty relation lists the whole detail table.
    tD->CommandText = u"SELECT * FROM "_s + FSDM->DB.dialect().quoteIdentifier(detail) +
                      (relation.isEmpty() ? QString() : u" WHERE ("_s + relation + u")"_s);
    static const QRegularExpression param(u":([A-Za-z_][A-Za-z0-9_]*)"_s);
    for (auto it = param.globalMatch(relation); it.hasNext();)
        tD->LinkParam(it.next().captured(1), tM);
    SetDetailDataSet(tD);
}
