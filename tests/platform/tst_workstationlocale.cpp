// Numbers written in the grids' display patterns, in the workstation's separators.
#include <QTest>

#include "text/WorkstationLocale.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

// Each test sets the locale through WorkstationLocale's static functions, formats a value and
// compares the text. That locale outlives the test, so rows depend on being set up afresh.
class tst_WorkstationLocale : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every row, so an en_US row does not leave its separators to the
    // next one.
    void cleanup() { WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void numberText_data();
    void numberText();
    void currencyText_data();
    void currencyText();
    void dateText_data();
    void dateText();
    void widgetsTurkishWhateverTheMachine_data();
    void widgetsTurkishWhateverTheMachine();
};

void tst_WorkstationLocale::numberText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    const QString tr = u"tr_TR"_s;
    // The pattern is written with a comma for groups and a point for decimals whatever the locale;
    // the output takes the locale's own. A 0 prints its digit even when it is zero, a # only when
    // there is one to show.
    QTest::newRow("two decimals, grouped") << tr << "#,###.00" << 1234567.891 << "1.234.567,89";
    QTest::newRow("two decimals, padded") << tr << "#,###.00" << 1234.5 << "1.234,50";
    QTest::newRow("two decimals, no leading zero") << tr << "#,###.00" << 0.5 << ",50";
    QTest::newRow("two decimals, zero") << tr << "#,###.00" << 0.0 << ",00";
    QTest::newRow("two decimals, negative") << tr << "#,###.00" << -1234.5 << "-1.234,50";
    QTest::newRow("at most two, one") << tr << "#,###.##" << 1234.5 << "1.234,5";
    QTest::newRow("at most two, whole") << tr << "#,###.##" << 1000.0 << "1.000";
    QTest::newRow("at most two, rounded") << tr << "#,###.##" << 12.346 << "12,35";
    // Rounding comes before the digits are laid out: 999.999 becomes 1000.00, the zero decimals
    // drop, and the new fourth digit needs a group separator.
    QTest::newRow("at most two, rounded up to whole") << tr << "#,###.##" << 999.999 << "1.000";
    QTest::newRow("at most two, zero is empty") << tr << "#,###.##" << 0.0 << "";
    // The sign follows the rounded value: -0.001 becomes 0, which this pattern shows as nothing,
    // so no lone "-" may remain.
    QTest::newRow("rounds to zero, no sign") << tr << "#,###.##" << -0.001 << "";
    QTest::newRow("leading zero placeholder") << tr << "#,##0.00" << 0.25 << "0,25";
    QTest::newRow("no grouping") << tr << "###0.00" << 1234.5 << "1234,50";
    QTest::newRow("other locale") << "en_US"
                                  << "#,###.00" << 1234567.5 << "1,234,567.50";
}

void tst_WorkstationLocale::numberText()
{
    QFETCH(QString, locale);
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, text);
    WorkstationLocale::setLocale(QLocale(locale));
    QCOMPARE(WorkstationLocale::numberText(value, pattern), text);
}

void tst_WorkstationLocale::currencyText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("grouped, symbol") << "tr_TR" << 1234.56 << 2 << "1.234,56 TL";
    // Unlike the number patterns with only # before the point, an amount keeps its leading zero.
    QTest::newRow("zero") << "tr_TR" << 0.0 << 2 << "0,00 TL";
    QTest::newRow("negative") << "tr_TR" << -150.0 << 2 << "-150,00 TL";
    // The symbol changes with the locale, but its place after the number does not.
    QTest::newRow("other locale") << "en_US" << 1234.5 << 2 << "1,234.50 $";
    // clang-format on
}

void tst_WorkstationLocale::currencyText()
{
    QFETCH(QString, locale);
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    WorkstationLocale::setLocale(QLocale(locale));
    QCOMPARE(WorkstationLocale::currencyText(value, decimals), text);
}

void tst_WorkstationLocale::dateText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("day and month padded") << "tr_TR" << QDate(2026, 3, 5) << "05.03.2026";
    QTest::newRow("two-digit day and month") << "tr_TR" << QDate(1999, 12, 31) << "31.12.1999";
    QTest::newRow("first and last year of four digits") << "tr_TR" << QDate(1000, 1, 1) << "01.01.1000";
    QTest::newRow("last day of four digits") << "tr_TR" << QDate(9999, 12, 31) << "31.12.9999";
    // The year is filled to four digits, so 999 gives "0999" and the text keeps its width of ten.
    QTest::newRow("three-digit year padded") << "tr_TR" << QDate(999, 7, 9) << "09.07.0999";
    QTest::newRow("invalid") << "tr_TR" << QDate() << "";
    // Padding and the four-digit year are not forced on other locales: here the month leads and
    // the year has two digits.
    QTest::newRow("other locale") << "en_US" << QDate(2026, 3, 5) << "3/5/26";
    // clang-format on
}

void tst_WorkstationLocale::dateText()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, text);
    WorkstationLocale::setLocale(QLocale(locale));
    QCOMPARE(WorkstationLocale::dateText(date), text);
}

void tst_WorkstationLocale::widgetsTurkishWhateverTheMachine_data()
{
    QTest::addColumn<QString>("machine"); // the locale LANG gives the program
    QTest::newRow("LANG=C") << "C";
    QTest::newRow("LANG=tr_TR") << "tr_TR";
    QTest::newRow("LANG=en_US") << "en_US";
    QTest::newRow("LANG=de_DE") << "de_DE";
}

// Whatever locale the machine gives, once the workstation's is installed (the start does so)
// a date editor with month names, a number and a long date read Turkish.
void tst_WorkstationLocale::widgetsTurkishWhateverTheMachine()
{
    QFETCH(QString, machine);
    // Plays the machine's part, so it has to come before install, which must replace this default.
    QLocale::setDefault(QLocale(machine));
    WorkstationLocale::setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    WorkstationLocale::install();
    // Built after install on purpose: a widget without a parent takes its locale from the default.
    DateEdit edit(QDate(2026, 1, 1));
    edit.setDisplayFormat(u"dd MMMM yyyy"_s);
    QCOMPARE(edit.text(), u"01 Ocak 2026"_s);
    // QLocale() with no argument is the current default, so this shows that install changed it for
    // all code that formats that way.
    QCOMPARE(QLocale().toString(1234.5, 'f', 2), u"1.234,50"_s);
    QCOMPARE(QLocale().toString(QDate(2026, 3, 5), u"d MMMM yyyy dddd"_s),
             u"5 Mart 2026 Perşembe"_s);
}

// The date editor is a widget and needs a full QApplication, so the guiless main would not do.
QTEST_MAIN(tst_WorkstationLocale)
#include "tst_workstationlocale.moc"
