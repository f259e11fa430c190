#pragma once
#include <QDialog>
#include <QString>

using namespace Qt::StringLiterals;

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "TC Merkez Bankası Kur Oku": downloads the central bank's daily rate page, cuts the rates
// of five currencies out of its text and stores the forex buying rate of each for today.
//
// The server is the setting "Kur Okuma"/"Merkez Bankasi Sunucusu" (a host, a host:port or a
// URL without path; default "www.tcmb.gov.tr"); the page is "/kurlar/today.html" on it. The
// request waits at most "Kur Okuma"/"Zaman Asimi Suresi" seconds (default 20), so that a
// server that never answers cannot hold the window.
class TFKurOku : public QDialog
{
    Q_OBJECT
public:
    explicit TFKurOku(QWidget *parent = nullptr);
    ~TFKurOku() override;

    static inline const QString SettingsSection = u"Kur Okuma"_s;
    static inline const QString HostKey = u"Merkez Bankasi Sunucusu"_s;
    static inline const QString DefaultHost = u"www.tcmb.gov.tr"_s;
    static inline const QString TimeoutKey = u"Zaman Asimi Suresi"_s;
    static inline const int DefaultTimeoutSeconds = 20;
    static inline const QString PagePath = u"/kurlar/today.html"_s;

    // The rows of the window in their order: USD, GBP, EUR, CHF, DKK.
    static constexpr int RowCount = 5;
    static constexpr int ColumnCount =
        4; // "Döviz Alış", "Döviz Satış", "Efektif Alış", "Efektif Satış"

    // The part of the page from the first occurrence of `code` to the first occurrence of
    // `nextCode`, trimmed; empty when either is missing or the following code comes first.
    static QString CutSegment(const QString &page, const QString &code, const QString &nextCode);
    // The four columns of a segment: 11 characters from the positions 39, 52, 68 and 81.
    static QStringList SegmentColumns(const QString &segment);

    // Handlers.
    void FormShow();     // fetches the page
    void Button2Click(); // "Kurları Oku"
    void Button1Click(); // "Kurları Aktar"

    const QString &PageText() const { return m_page; }
    QLineEdit *RateEdit(int row, int column) const { return m_edits[row][column]; }

    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPlainTextEdit *PageView = nullptr; // shows the page after reading

    // The page is fetched as the window is about to appear, before it can be worked on.
    void setVisible(bool visible) override;

private:
    // The page text, or empty with `error` set.
    QString downloadPage(QString &error);

    QString m_page;
    bool m_fetched = false;
    QLineEdit *m_edits[RowCount][ColumnCount] = {};
};
