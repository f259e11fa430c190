/*
 * Completes the stepped repair transaction: the commit itself runs as a named step, so a DbError
 * from it gets the same step message as any other failure.
 */
#include "ServiceSteps.h"

#include "TFSDM.h"

using namespace Qt::StringLiterals;

void ServiceSteps::commit()
{
    step(u"Değişikliklerin kaydedilmesi"_s, [&] { m_tx.commit(); });
}

DbError ServiceSteps::failed(const QString &name, const DbError &e)
{
    DbError out(u"İşlem \"%1\" adımında yapılamadı; hiçbir değişiklik kaydedilmedi."_s.arg(name),
                e.message(), e.statement(), e.connectionLost());
    return out;
}

bool ServiceSteps::confirm(const QString &caption)
{
    return FSDM->AskYesNo(u"\"%1\" işlemi yapılacaktır. Emin misiniz?"_s.arg(caption));
}
