/*
 * Checks the functions that spell amounts in Turkish words, from a single three-digit group up to
 * a whole sentence with main and minor currency units. Each _data slot fills a table of inputs and
 * expected texts, and Qt Test runs the slot of the same name once per row, where QFETCH reads the
 * columns by name. ytlTranslated has no table and passes a translating function instead. The
 * expectations are exact strings, so blanks, capitals and the closing full stop count.
 */
#include <QtTest>

#include "money/AmountInWords.h"

using namespace Qt::StringLiterals;

class TstAmountInWords : public QObject
{
    Q_OBJECT

private slots:
    void triplet_data();
    void triplet();
    void amountToTurkishWords_data();
    void amountToTurkishWords();
    void ytl_data();
    void ytl();
    void ytlTranslated();
    void byCurrency_data();
    void byCurrency();
};

void TstAmountInWords::triplet_data()
{
    QTest::addColumn<int>("triplet");
    QTest::addColumn<QString>("words");
    // A group of zeros gives no text at all, which lets larger numbers skip it: 1000000 is just
    // "BirMilyon".
    QTest::newRow("000") << 0 << QString();
    QTest::newRow("005") << 5 << u"Beş"_s;
    QTest::newRow("010") << 10 << u"On"_s;
    QTest::newRow("100") << 100 << u"Yüz"_s;
    QTest::newRow("110") << 110 << u"YüzOn"_s;
    QTest::newRow("206") << 206 << u"İkiYüzAltı"_s;
    QTest::newRow("999") << 999 << u"DokuzYüzDoksanDokuz"_s;
}

void TstAmountInWords::triplet()
{
    QFETCH(int, triplet);
    QFETCH(QString, words);
    QCOMPARE(TripletToTurkishWords(triplet), words);
}

void TstAmountInWords::amountToTurkishWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("words");
    QTest::newRow("zero") << 0.0 << QString();
    QTest::newRow("negative") << -5.0 << QString();
    // Fractions are rounded to a whole number with halves going up: 0.5 gives 1 and 2.5 gives 3,
    // where rounding halves to even would give 0 and 2.
    QTest::newRow("0.4 rounds to 0") << 0.4 << QString();
    QTest::newRow("0.5 rounds up") << 0.5 << u"Bir"_s;
    QTest::newRow("2.5 rounds up") << 2.5 << u"Üç"_s;
    QTest::newRow("1.49") << 1.49 << u"Bir"_s;
    QTest::newRow("1") << 1.0 << u"Bir"_s;
    QTest::newRow("10") << 10.0 << u"On"_s;
    QTest::newRow("11") << 11.0 << u"OnBir"_s;
    QTest::newRow("100") << 100.0 << u"Yüz"_s;
    QTest::newRow("101") << 101.0 << u"YüzBir"_s;
    QTest::newRow("999") << 999.0 << u"DokuzYüzDoksanDokuz"_s;
    // One thousand drops its "Bir", also behind a million (1001000 is "BirMilyonBin"). The one
    // stays when it belongs to a larger group, as in 101000, and before Milyon, Milyar and
    // Trilyon.
    QTest::newRow("1000") << 1000.0 << u"Bin"_s;
    QTest::newRow("1001") << 1001.0 << u"BinBir"_s;
    QTest::newRow("1250") << 1250.0 << u"BinİkiYüzElli"_s;
    QTest::newRow("2000") << 2000.0 << u"İkiBin"_s;
    QTest::newRow("11000") << 11000.0 << u"OnBirBin"_s;
    QTest::newRow("101000") << 101000.0 << u"YüzBirBin"_s;
    QTest::newRow("999999") << 999999.0 << u"DokuzYüzDoksanDokuzBinDokuzYüzDoksanDokuz"_s;
    QTest::newRow("1000000") << 1000000.0 << u"BirMilyon"_s;
    QTest::newRow("1001000") << 1001000.0 << u"BirMilyonBin"_s;
    QTest::newRow("1234567") << 1234567.0 << u"BirMilyonİkiYüzOtuzDörtBinBeşYüzAltmışYedi"_s;
    QTest::newRow("1000000000") << 1e9 << u"BirMilyar"_s;
    QTest::newRow("2000000000000") << 2e12 << u"İkiTrilyon"_s;
    QTest::newRow("1002003004005") << 1002003004005.0 << u"BirTrilyonİkiMilyarÜçMilyonDörtBinBeş"_s;
    // Only the lowest 15 digits are spelt, five groups up to Trilyon. 10^15 + 7 therefore leaves
    // 7, and 10^15 leaves nothing. Both are below 2^53, so the doubles hold them exactly.
    QTest::newRow("10^15 + 7 keeps 15 digits") << 1000000000000007.0 << u"Yedi"_s;
    QTest::newRow("10^15") << 1e15 << QString();
}

void TstAmountInWords::amountToTurkishWords()
{
    QFETCH(double, amount);
    QFETCH(QString, words);
    QCOMPARE(AmountToTurkishWords(amount), words);
}

void TstAmountInWords::ytl_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // A part that is zero loses its words but keeps its unit.
    QTest::newRow("zero") << 0.0 << u"YALNIZ:YTL-YKR tur. "_s;
    QTest::newRow("1") << 1.0 << u"YALNIZ:BirYTL-YKR tur. "_s;
    QTest::newRow("1 kuruş") << 0.01 << u"YALNIZ:YTL-BirYKR tur. "_s;
    // In doubles 0.29 * 100 falls just under 29, so cutting off the fraction instead of rounding
    // would give 28.
    QTest::newRow("0.29") << 0.29 << u"YALNIZ:YTL-YirmiDokuzYKR tur. "_s;
    QTest::newRow("1250.75") << 1250.75 << u"YALNIZ:BinİkiYüzElliYTL-YetmişBeşYKR tur. "_s;
    // The doubles nearest to 1.005 and 2.675 lie slightly below those values, yet the half kuruş
    // must still go up, to 1 and 68.
    QTest::newRow("half kuruş up") << 1.005 << u"YALNIZ:BirYTL-BirYKR tur. "_s;
    QTest::newRow("2.675") << 2.675 << u"YALNIZ:İkiYTL-AltmışSekizYKR tur. "_s;
    // 12.999 rounds to 100 kuruş, which must become one more lira: 13 and no kuruş.
    QTest::newRow("100 kuruş carried") << 12.999 << u"YALNIZ:OnÜçYTL-YKR tur. "_s;
    QTest::newRow("1000000") << 1000000.0 << u"YALNIZ:BirMilyonYTL-YKR tur. "_s;
}

void TstAmountInWords::ytl()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(AmountInWordsYtl(amount), text);
}

void TstAmountInWords::ytlTranslated()
{
    // Answers " only. " to whatever is not the opening word, so the expected text also proves that
    // the number words, YTL and YKR do not pass through the translator.
    const auto english = [](const QString &text) {
        return text == "YALNIZ:"_L1 ? u"ONLY:"_s : u" only. "_s;
    };
    QCOMPARE(AmountInWordsYtl(5.5, english), u"ONLY:BeşYTL-ElliYKR only. "_s);
}

void TstAmountInWords::byCurrency_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("GBP") << "GBP" << 12.5 << u"Yalnız:Onİki Pounds-Elli Pence."_s;
    QTest::newRow("gbp") << "gbp" << 1.0 << u"Yalnız:Bir Pounds- Pence."_s;
    // Codes match in either case but as a whole: "gbp" is GBP, while "GBPX" falls back to TL, as
    // the empty code does.
    QTest::newRow("GBP only exact") << "GBPX" << 1.0 << u"Yalnız:Bir TL- Kuruş."_s;
    QTest::newRow("EUR carries 100 cents") << "EUR" << 12.999 << u"Yalnız:OnÜç EURO- Cents."_s;
    QTest::newRow("EURO") << "EURO" << 100.0 << u"Yalnız:Yüz EURO- Cents."_s;
    QTest::newRow("eur") << "eur" << 1.0 << u"Yalnız:Bir EURO- Cents."_s;
    QTest::newRow("USD") << "USD" << 1000000.01 << u"Yalnız:BirMilyon USD-Bir Cents."_s;
    QTest::newRow("TL") << "TL" << 1250.5 << u"Yalnız:BinİkiYüzElli TL-Elli Kuruş."_s;
    QTest::newRow("YTL") << "YTL" << 2.675 << u"Yalnız:İki TL-AltmışSekiz Kuruş."_s;
    QTest::newRow("no code") << "" << 0.99 << u"Yalnız: TL-DoksanDokuz Kuruş."_s;
    QTest::newRow("zero") << "USD" << 0.0 << u"Yalnız: USD- Cents."_s;
}

void TstAmountInWords::byCurrency()
{
    QFETCH(QString, code);
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(AmountInWordsByCurrency(code, amount), text);
}

QTEST_GUILESS_MAIN(TstAmountInWords)
#include "tst_amountinwords.moc"
