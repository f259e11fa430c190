// The session status line, the column names of the Excel export, striped grid rows and the
// menu translation of the form framework.
#include <QModelIndex>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>

#include "TFSDM.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

// Composes the session's status text, turns column numbers into sheet letters, paints grid rows
// and passes a form's menu on for translation. The four methods are independent of each other. The
// status text names the temporary database while one is set, and menus stay untouched when no
// MenuCaptionTranslator is installed.
void TFSDM::ShowSessionStatus()
{
    QString database = TemporaryDatabase;
    if (database.isEmpty())
        database = DatabaseIsSqlServer ? DatabaseName : GetDataSourceName();
    ShowStatusText(WorkstationLocale::dateText(GetProgramDate()) + u" : "_s + UserCode + u" ("_s +
                       QString::number(UserLevel) + u") Logged In "_s + database +
                       QLatin1Char(' ') + MainCurrency + QLatin1Char(' ') + UiLanguage,
                   1);
}

// Columns count from 1. Numbers below that give A, and from 703 on the answer stays ZZ, the last
// two-letter name.
QString TFSDM::ExcelColumnName(int column)
{
    const auto letter = [](int n) { return QChar(u'A' + (n - 1)); };
    if (column <= 0)
        return u"A"_s;
    if (column >= 703)
        return u"ZZ"_s;
    if (column <= 26)
        return letter(column);
    // A remainder of 0 stands for Z and borrows one from the first letter: 52 gives AZ, 53 gives
    // BA.
    const int rest = column % 26;
    const int first = column / 26 - (rest == 0 ? 1 : 0);
    return QString(letter(first)) + letter(rest == 0 ? 26 : rest);
}

void TFSDM::DrawStripedGridRow(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index, const QStyledItemDelegate &delegate)
{
    if (option.state & QStyle::State_Selected) {
        delegate.paint(painter, option, index);
        return;
    }
    const bool odd = (index.row() + 1) % 2 != 0;
    const QColor background = odd ? option.palette.color(QPalette::Base) : QColor(230, 230, 230);
    painter->fillRect(option.rect, background);
    QStyleOptionViewItem striped(option);
    // Cleared so the style does not paint its own alternate background over the fill above.
    striped.features &= ~QStyleOptionViewItem::Alternate;
    const QColor text = option.palette.color(QPalette::WindowText);
    striped.palette.setColor(QPalette::Text, text);
    striped.palette.setColor(QPalette::Base, background);
    delegate.paint(painter, striped, index);
}

void TFSDM::TranslateMenuOfForm(QWidget *form, const QString &menuName)
{
    if (MenuCaptionTranslator)
        MenuCaptionTranslator(form, menuName);
}
