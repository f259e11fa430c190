#include <QtTest>

#include "money/AmountInWords.h"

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
    QTest::newRow("000") << 0 << QString();
    QTest::newRow("005") << 5 << QStringLiteral("Beş");
    QTest::newRow("010") << 10 << QStringLiteral("On");
    QTest::newRow("100") << 100 << QStringLiteral("Yüz");
    QTest::newRow("110") << 110 << QStringLiteral("YüzOn");
    QTest::newRow("206") << 206 << QStringLiteral("İkiYüzAltı");
    QTest::newRow("999") << 999 << QStringLiteral("DokuzYüzDoksanDokuz");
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
    QTest::newRow("0.4 rounds to 0") << 0.4 << QString();
    QTest::newRow("0.5 rounds up") << 0.5 << QStringLiteral("Bir");
    QTest::newRow("2.5 rounds up") << 2.5 << QStringLiteral("Üç");
    QTest::newRow("1.49") << 1.49 << QStringLiteral("Bir");
    QTest::newRow("1") << 1.0 << QStringLiteral("Bir");
    QTest::newRow("10") << 10.0 << QStringLiteral("On");
    QTest::newRow("11") << 11.0 << QStringLiteral("OnBir");
    QTest::newRow("100") << 100.0 << QStringLiteral("Yüz");
    QTest::newRow("101") << 101.0 << QStringLiteral("YüzBir");
    QTest::newRow("999") << 999.0 << QStringLiteral("DokuzYüzDoksanDokuz");
    QTest::newRow("1000") << 1000.0 << QStringLiteral("Bin");
    QTest::newRow("1001") << 1001.0 << QStringLiteral("BinBir");
    QTest::newRow("1250") << 1250.0 << QStringLiteral("BinİkiYüzElli");
    QTest::newRow("2000") << 2000.0 << QStringLiteral("İkiBin");
    QTest::newRow("11000") << 11000.0 << QStringLiteral("OnBirBin");
    QTest::newRow("101000") << 101000.0 << QStringLiteral("YüzBirBin");
    QTest::newRow("999999") << 999999.0 << QStringLiteral("DokuzYüzDoksanDokuzBinDokuzYüzDoksanDokuz");
    QTest::newRow("1000000") << 1000000.0 << QStringLiteral("BirMilyon");
    QTest::newRow("1001000") << 1001000.0 << QStringLiteral("BirMilyonBin");
    QTest::newRow("1234567") << 1234567.0
                             << QStringLiteral("BirMilyonİkiYüzOtuzDörtBinBeşYüzAltmışYedi");
    QTest::newRow("1000000000") << 1e9 << QStringLiteral("BirMilyar");
    QTest::newRow("2000000000000") << 2e12 << QStringLiteral("İkiTrilyon");
    QTest::newRow("1002003004005") << 1002003004005.0
                                   << QStringLiteral("BirTrilyonİkiMilyarÜçMilyonDörtBinBeş");
    QTest::newRow("10^15 + 7 keeps 15 digits") << 1000000000000007.0 << QStringLiteral("Yedi");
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
    QTest::newRow("zero") << 0.0 << QStringLiteral("YALNIZ:YTL-YKR tur. ");
    QTest::newRow("1") << 1.0 << QStringLiteral("YALNIZ:BirYTL-YKR tur. ");
    QTest::newRow("1 kuruş") << 0.01 << QStringLiteral("YALNIZ:YTL-BirYKR tur. ");
    QTest::newRow("0.29") << 0.29 << QStringLiteral("YALNIZ:YTL-YirmiDokuzYKR tur. ");
    QTest::newRow("1250.75") << 1250.75 << QStringLiteral("YALNIZ:BinİkiYüzElliYTL-YetmişBeşYKR tur. ");
    QTest::newRow("half kuruş up") << 1.005 << QStringLiteral("YALNIZ:BirYTL-BirYKR tur. ");
    QTest::newRow("2.675") << 2.675 << QStringLiteral("YALNIZ:İkiYTL-AltmışSekizYKR tur. ");
    QTest::newRow("100 kuruş carried") << 12.999 << QStringLiteral("YALNIZ:OnÜçYTL-YKR tur. ");
    QTest::newRow("1000000") << 1000000.0 << QStringLiteral("YALNIZ:BirMilyonYTL-YKR tur. ");
}

void TstAmountInWords::ytl()
{
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(AmountInWordsYtl(amount), text);
}

void TstAmountInWords::ytlTranslated()
{
    const auto english = [](const QString &text) {
        return text == QLatin1String("YALNIZ:") ? QStringLiteral("ONLY:") : QStringLiteral(" only. ");
    };
    QCOMPARE(AmountInWordsYtl(5.5, english), QStringLiteral("ONLY:BeşYTL-ElliYKR only. "));
}

void TstAmountInWords::byCurrency_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("GBP") << "GBP" << 12.5 << QStringLiteral("Yalnız:Onİki Pounds-Elli Pence.");
    QTest::newRow("gbp") << "gbp" << 1.0 << QStringLiteral("Yalnız:Bir Pounds- Pence.");
    QTest::newRow("GBP only exact") << "GBPX" << 1.0 << QStringLiteral("Yalnız:Bir TL- Kuruş.");
    QTest::newRow("EUR carries 100 cents") << "EUR" << 12.999 << QStringLiteral("Yalnız:OnÜç EURO- Cents.");
    QTest::newRow("EURO") << "EURO" << 100.0 << QStringLiteral("Yalnız:Yüz EURO- Cents.");
    QTest::newRow("eur") << "eur" << 1.0 << QStringLiteral("Yalnız:Bir EURO- Cents.");
    QTest::newRow("USD") << "USD" << 1000000.01 << QStringLiteral("Yalnız:BirMilyon USD-Bir Cents.");
    QTest::newRow("TL") << "TL" << 1250.5 << QStringLiteral("Yalnız:BinİkiYüzElli TL-Elli Kuruş.");
    QTest::newRow("YTL") << "YTL" << 2.675 << QStringLiteral("Yalnız:İki TL-AltmışSekiz Kuruş.");
    QTest::newRow("no code") << "" << 0.99 << QStringLiteral("Yalnız: TL-DoksanDokuz Kuruş.");
    QTest::newRow("zero") << "USD" << 0.0 << QStringLiteral("Yalnız: USD- Cents.");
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
