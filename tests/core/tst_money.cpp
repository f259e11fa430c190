/*
 * Checks the money helpers against tables of amounts and expected results: rounding to cents or
 * whole units, taking an included rate out of an amount, and writing a balance with its side. Qt
 * Test pairs a slot with the one of the same name ending in _data, runs it once per row, and the
 * slot fetches the columns by name. The rounding tables matter most at exact halves, where the
 * helpers differ from one another. No state is shared between the slots.
 */
#include <QtTest>

#include "money/Money.h"

using namespace Qt::StringLiterals;

class TstMoney : public QObject
{
    Q_OBJECT

private slots:
    void roundAmount_data();
    void roundAmount();
    void roundHalfUpCents_data();
    void roundHalfUpCents();
    void roundToDecimals_data();
    void roundToDecimals();
    void netOfIncludedRate_data();
    void netOfIncludedRate();
    void formatBalanceWithSide_data();
    void formatBalanceWithSide();
};

void TstMoney::roundAmount_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("expected");

    QTest::newRow("0.125 up") << 0.125 << 2 << 0.13;
    QTest::newRow("-0.125 to even") << -0.125 << 2 << -0.12;
    QTest::newRow("-0.135 to even") << -0.135 << 2 << -0.14;
    QTest::newRow("0.005 up") << 0.005 << 2 << 0.01;
    // QCOMPARE allows doubles a relative difference, which shrinks to nothing at zero, so this row
    // passes with an exact zero and nothing else.
    QTest::newRow("-0.005 to even") << -0.005 << 2 << 0.0;
    // Their doubles lie just below the half; they still are halves.
    QTest::newRow("1.005") << 1.005 << 2 << 1.01;
    QTest::newRow("2.675") << 2.675 << 2 << 2.68;
    QTest::newRow("10.075") << 10.075 << 2 << 10.08;
    QTest::newRow("-1.005 to even") << -1.005 << 2 << -1.0;
    QTest::newRow("-1.015 to even") << -1.015 << 2 << -1.02;
    QTest::newRow("1.1 x 1.15 is 1.265") << 1.1 * 1.15 << 2 << 1.27;
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << 2 << 0.3;
    QTest::newRow("below half") << 1.23449 << 2 << 1.23;
    // This amount lies 5e-14 below the half and must go down, while RoundHalfUpCents takes the
    // same amount up to 0.13.
    QTest::newRow("just below half") << 0.12499999999995 << 2 << 0.12;
    QTest::newRow("above half") << 1.2351 << 2 << 1.24;
    QTest::newRow("negative above half") << -1.2351 << 2 << -1.24;
    QTest::newRow("large") << 1234567.895 << 2 << 1234567.9;
    QTest::newRow("above 1e10 cents") << 98765432109.126 << 2 << 98765432109.13;
    QTest::newRow("just below a whole") << 14.999999999999998 << 2 << 15.0;
    QTest::newRow("negative to zero") << -0.004 << 2 << 0.0;

    QTest::newRow("1.5 units") << 1.5 << 0 << 2.0;
    QTest::newRow("2.5 units") << 2.5 << 0 << 3.0;
    QTest::newRow("-2.5 units to even") << -2.5 << 0 << -2.0;
    QTest::newRow("-3.5 units to even") << -3.5 << 0 << -4.0;
    QTest::newRow("-2.6 units") << -2.6 << 0 << -3.0;
    // Any setting but 2 means whole units.
    QTest::newRow("3 decimals is units") << 2.5 << 3 << 3.0;
    QTest::newRow("4 decimals is units") << 1.24 << 4 << 1.0;
}

void TstMoney::roundAmount()
{
    QFETCH(double, amount);
    QFETCH(int, decimals);
    QFETCH(double, expected);
    QCOMPARE(Money::RoundAmount(amount, decimals), expected);
}

void TstMoney::roundHalfUpCents_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");

    QTest::newRow("0.125") << 0.125 << 0.13;
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("within 1e-10 below the half") << 0.12499999999995 << 0.13;
    // The distances in the row names are in cents: 0.124999999 is 12.4999999 cents, 1e-7 short of
    // 12.5, and goes down.
    QTest::newRow("1e-7 below the half") << 0.124999999 << 0.12;
    QTest::newRow("below") << 0.124 << 0.12;
    QTest::newRow("above") << 0.126 << 0.13;
    QTest::newRow("-0.125 to even") << -0.125 << -0.12;
    QTest::newRow("-0.135 to even") << -0.135 << -0.14;
    QTest::newRow("-0.126") << -0.126 << -0.13;
    QTest::newRow("whole") << 42.0 << 42.0;
}

void TstMoney::roundHalfUpCents()
{
    QFETCH(double, amount);
    QFETCH(double, expected);
    QCOMPARE(Money::RoundHalfUpCents(amount), expected);
}

// Halves of either sign go to the even neighbour here, so 0.125 gives 0.12 where RoundAmount gives
// 0.13.
void TstMoney::roundToDecimals_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");

    QTest::newRow("0.125 to even") << 2 << 0.125 << 0.12;
    QTest::newRow("0.135 to even") << 2 << 0.135 << 0.14;
    QTest::newRow("1.005 to even") << 2 << 1.005 << 1.0;
    QTest::newRow("1.015 to even") << 2 << 1.015 << 1.02;
    QTest::newRow("2.675 to even") << 2 << 2.675 << 2.68;
    QTest::newRow("2.665 to even") << 2 << 2.665 << 2.66;
    QTest::newRow("-2.675 to even") << 2 << -2.675 << -2.68;
    QTest::newRow("not a half") << 2 << 2.6751 << 2.68;
    QTest::newRow("3 decimals") << 3 << 1.0015 << 1.002;
    QTest::newRow("4 decimals") << 4 << 1.23456 << 1.2346;
    QTest::newRow("0: 2.5") << 0 << 2.5 << 2.0;
    QTest::newRow("0: 3.5") << 0 << 3.5 << 4.0;
    // A negative count does not mean tens: 7.5 becomes 8, not 10.
    QTest::newRow("negative n is units") << -1 << 7.5 << 8.0;
    QTest::newRow("15 digits") << 2 << 123456789012.345 << 123456789012.34;
    QTest::newRow("beyond precision") << 2 << 1e20 << 1e20;
}

void TstMoney::roundToDecimals()
{
    QFETCH(int, n);
    QFETCH(double, amount);
    QFETCH(double, expected);
    QCOMPARE(Money::RoundToDecimals(n, amount), expected);
}

// The amount already contains the rate, so the net is amount / (1 + rate / 100): 118 / 1.18 is
// 100, and 50 / 0.5 is 100.
void TstMoney::netOfIncludedRate_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("expected");

    QTest::newRow("18 percent") << 18.0 << 118.0 << 100.0;
    QTest::newRow("8 percent") << 8.0 << 54.0 << 50.0;
    QTest::newRow("no rate") << 0.0 << 50.0 << 50.0;
    QTest::newRow("negative rate") << -50.0 << 50.0 << 100.0;
    // The divisor would be zero at -100, so the amount is expected back unchanged.
    QTest::newRow("rate -100 keeps the amount") << -100.0 << 70.0 << 70.0;
}

void TstMoney::netOfIncludedRate()
{
    QFETCH(double, rate);
    QFETCH(double, amount);
    QFETCH(double, expected);
    QCOMPARE(Money::NetOfIncludedRate(rate, amount), expected);
}

void TstMoney::formatBalanceWithSide_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("expected");

    QTest::newRow("credit") << "tr_TR" << 2 << -1234.5 << u"1.234,50 (A)"_s;
    QTest::newRow("debit") << "tr_TR" << 2 << 1234567.891 << u"1.234.567,89 (B)"_s;
    QTest::newRow("zero") << "tr_TR" << 2 << 0.0 << u"0,00 (-)"_s;
    // The sum leaves a tiny remainder instead of zero, so the side has to follow the rounded
    // amount, not the sign of the raw one.
    QTest::newRow("remainder of a sum") << "tr_TR" << 2 << 0.1 + 0.2 - 0.3 << u"0,00 (-)"_s;
    QTest::newRow("half cent shown up") << "tr_TR" << 2 << 1.005 << u"1,01 (B)"_s;
    // The size is rounded without its sign: RoundAmount takes -1.005 to -1.0, but here it shows as
    // 1,01.
    QTest::newRow("negative half cent") << "tr_TR" << 2 << -1.005 << u"1,01 (A)"_s;
    QTest::newRow("no decimals") << "tr_TR" << 0 << 2.5 << u"3 (B)"_s;
    QTest::newRow("english") << "en_US" << 2 << -1234.5 << u"1,234.50 (A)"_s;
}

void TstMoney::formatBalanceWithSide()
{
    QFETCH(QString, locale);
    QFETCH(int, decimals);
    QFETCH(double, amount);
    QFETCH(QString, expected);
    // The locale comes from the row, so the expected separators do not depend on the machine's
    // settings.
    QCOMPARE(Money::FormatBalanceWithSide(decimals, amount, QLocale(locale)), expected);
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstMoney)
#include "tst_money.moc"
