// The report designer over a statement of 100,000 rows on both kinds: F2 run and the grid's
// first screen drawn (with the count of the rows), next to the same statement opened as a
// dataset reading its first rows and nothing else, as a ratio; and next to the same work done
// bare: that statement, the log row F2 writes, the count of the rows, and a plain window of an
// editor with the statement, a table view over the first rows and the count's label, drawn.
#include <QAbstractTableModel>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "BenchTiming.h"
#include "designer/TFRaporTas.h"
#include "TestDb.h"
#include "data/TDDSetModel.h"
#include "grid/GridView.h"
#include "text/WorkstationLocale.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 100000;
constexpr int kRepeats = 10; // each timing repeats the work, for a figure above the clock's step
const QString kStatement = u"SELECT KODU, TARIH, TUTAR, ACIKLAMA FROM RDBENCH ORDER BY KODU"_s;

// The rows a dataset has fetched, each cell's text written as a grid writes it, and nothing
// else: no layout, no editing, no colours.
class BareBlockModel : public QAbstractTableModel
{
public:
    void show(const TDDSet *set)
    {
        beginResetModel();
        m_set = set;
        endResetModel();
    }
    int rowCount(const QModelIndex &) const override { return m_set ? m_set->FetchedCount() : 0; }
    int columnCount(const QModelIndex &) const override { return m_set ? m_set->FieldCount() : 0; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return TDDSetModel::displayText(m_set->Fields(i.column()),
                                        m_set->ValueAt(i.row(), i.column()));
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole || o != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, o, role);
        return m_set->Fields(section).FieldName;
    }

private:
    const TDDSet *m_set = nullptr;
};

void run(DbKind kind)
{
    const char *kindName = kind == DbKind::File ? "sqlite" : "postgres";
    TestCompany co(kind);
    TFSDM &sdm = co.createSdm();
    sdm.DB.exec(u"CREATE TABLE RDBENCH (KODU VARCHAR(10), TARIH DATE, TUTAR NUMERIC(19,4), "
                "ACIKLAMA VARCHAR(40))"_s);
    sdm.DB.exec(u"CREATE INDEX RDBENCH_KODU ON RDBENCH (KODU)"_s);
    TestDb::readableForReports(sdm.DB, {u"RDBENCH"_s});
    sdm.DB.begin();
    for (int i = 0; i < kRows; ++i)
        sdm.DB.exec(u"INSERT INTO RDBENCH VALUES (?, ?, ?, ?)"_s,
                    {u"K%1"_s.arg(i, 6, 10, QLatin1Char('0')), QDate(2026, 1, 1).addDays(i % 365),
                     i * 1.25, u"Satır %1"_s.arg(i)});
    sdm.DB.commit();

    int bareRows = 0;
    const qint64 bare = BenchTiming::bestNs(3, [&] {
        for (int i = 0; i < kRepeats; ++i) {
            TDDSet alone;
            sdm.OpenSuppliedQuery(alone, kStatement);
            bareRows = alone.FetchedCount();
            alone.Close();
        }
    });
    QString counted;
    TFRaporTas w;
    w.resize(1000, 700);
    w.show();
    QApplication::processEvents();
    const qint64 designer = BenchTiming::bestNs(3, [&] {
        for (int i = 0; i < kRepeats; ++i) {
            w.MM->setPlainText(kStatement);
            w.N2RaporuYkle1Click();
            w.DBG->viewport()->repaint();
            QApplication::processEvents();
            counted = w.RCLABEL->text();
        }
    });
    // The same work bare: the statement's first rows, the log row, the count and the view.
    TDDSet block;
    BareBlockModel blockModel;
    // A plain window of the same size: the statement's editor, the count's label and the view.
    QWidget plain;
    auto *plainLayout = new QVBoxLayout(&plain);
    auto *editor = new QPlainTextEdit(&plain);
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *view = new QTableView(&plain);
    auto *countLabel = new QLabel(&plain);
    plainLayout->addWidget(editor, 1);
    plainLayout->addWidget(view, 1);
    plainLayout->addWidget(countLabel);
    int bareCount = 0;
    const QString countSql =
        u"SELECT COUNT(*) FROM (SELECT KODU, TARIH, TUTAR, ACIKLAMA FROM RDBENCH) OMK_SAY"_s;
    const QString logSql =
        u"INSERT INTO LOG (TARIH,SAAT,[TABLE],[USER],ISLEM,KAYITNO,DEGISIKLIK) VALUES ("_s +
        sdm.DateSqlLiteral(QDate::currentDate()) + u",'"_s +
        WorkstationLocale::timeText(QTime::currentTime()) + u"','SQL','"_s + sdm.UserCode +
        u"','UPDDEL','','"_s + kStatement.left(100) + u"')"_s;
    view->setModel(&blockModel);
    plain.resize(w.size());
    plain.show();
    QApplication::processEvents();
    const qint64 sameWork = BenchTiming::bestNs(3, [&] {
        for (int i = 0; i < kRepeats; ++i) {
            editor->setPlainText(kStatement);
            block.Close();
            sdm.OpenSuppliedQuery(block, kStatement);
            sdm.DB.exec(logSql);
            QSqlQuery c = sdm.DB.exec(countSql);
            bareCount = c.next() ? c.value(0).toInt() : -1;
            blockModel.show(&block);
            countLabel->setText(u" Listelenen  : "_s + QString::number(bareCount));
            view->viewport()->repaint();
            QApplication::processEvents();
        }
    });
    plain.close();
    std::printf("%s: %d rows (%s), first block %d rows; %d runs: statement alone %.1f ms, "
                "designer's grid %.1f ms\n",
                kindName, kRows, qPrintable(counted.trimmed()), bareRows, kRepeats, bare / 1e6,
                designer / 1e6);
    BenchTiming::reportRatio(kindName,
                             u"designer's first screen of 100,000 rows / the statement alone"_s,
                             BenchTiming::ratio(designer, bare));
    std::printf("%s: the statement, the log row, the count (%d) and a plain window of an "
                "editor, a view and a label drawn %.1f ms\n",
                kindName, bareCount, sameWork / 1e6);
    BenchTiming::reportRatio(kindName,
                             u"designer's first screen / the statement, log row, count and a "
                             "plain window"_s,
                             BenchTiming::ratio(designer, sameWork));
    w.close();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // OMK_BENCH_KIND=sqlite or postgres runs one kind (for a profile).
    const QByteArray only = qgetenv("OMK_BENCH_KIND");
    if (only.isEmpty() || only == "sqlite")
        run(DbKind::File);
    if (only.isEmpty() || only == "postgres")
        run(DbKind::Server);
    return 0;
}
