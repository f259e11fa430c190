#include "TFStdDao.h"

#include "data/TDDSet.h"

using namespace Qt::StringLiterals;

StdAdoSwitches TFStdDao::DaoSwitches()
{
    StdAdoSwitches s;
    s.ownListDataSet = false;
    s.countByQuery = true;
    s.dateFilterInTitle = true;
    s.layoutAfterOpen = true;
    return s;
}

TFStdDao::TFStdDao(QWidget *parent, const QString &componentName)
    : TFStdAdo(parent, componentName, DaoSwitches())
{
    setWindowTitle(u"Formun Adi"_s);
}
