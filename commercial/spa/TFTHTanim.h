#pragma once
#include <QDate>
#include <QDialog>
#include <QTime>

#include "SpaCalendar.h"
#include "forms/OmkForm.h"

class GridView;
class PageLinesModel;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class SlotChart;
class TDBEdit;
class TDBLookupComboBox;
class TDDSet;

// "Temel Tanımlar" of the spa and care centre: the staff, the treatment rooms and the
// treatments with which staff member and room gives which treatment; the working days and the
// appointment slots; the booking chart of days by slots, on which an appointment is booked by
// dragging from its first slot to the slot after its last; and the staff chart of one day.
class TFTHTanim : public QDialog, public OmkForm
{
    Q_OBJECT
public:
    TFTHTanim();
    ~TFTHTanim() override;
    FormFamily Family() const override { return FormFamily::Other; }

    QTabWidget *PC = nullptr;
    QWidget *TSTanim = nullptr, *TSTakvim = nullptr, *TSRezervasyon = nullptr,
            *TSPersonel = nullptr;
    TDDSet *tTHPers = nullptr, *tTHOda = nullptr, *tTHBakim = nullptr, *tTHPersBakim = nullptr,
           *tTHOdaBakim = nullptr, *tTHTakvim = nullptr, *tTHSaat = nullptr;
    // The one unsaved THREZISL row whose staff, room, reservation and treatment are the
    // booking chart's filter.
    TDDSet *tFiltre = nullptr;
    GridView *DBGPers = nullptr, *DBGOda = nullptr, *DBGBakim = nullptr, *DBGPersBakim = nullptr,
             *DBGOdaBakim = nullptr, *DBGTakvim = nullptr, *DBGSaat = nullptr;
    QPushButton *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr, *Panel1 = nullptr,
                *BitBtn4 = nullptr, *BitBtn5 = nullptr, *BitBtn6 = nullptr, *BitBtn7 = nullptr,
                *BitBtn8 = nullptr;
    TDBLookupComboBox *DBLOda = nullptr, *DBLPers = nullptr, *DBLBakim = nullptr;
    TDBEdit *DBERez = nullptr;
    QDateEdit *DTBas = nullptr, *DTBit = nullptr, *DTGun = nullptr;
    QRadioButton *RBOda = nullptr, *RBPers = nullptr;
    SlotChart *Chart1 = nullptr, *DBChart1 = nullptr;
    QLabel *StatusBar1 = nullptr;

    // "Personele Ait Bakımları Oluştur", "Odalara Ait Bakımları Oluştur".
    void BitBtn1Click();
    void BitBtn2Click();
    // "Gün Ekle".
    void Panel1Click();
    // "Grafiği Hazırla" of the booking chart and of the staff chart.
    void BitBtn4Click();
    void BitBtn8Click();
    // The booking chart's mouse press and release on a cell (column, row).
    void Chart1MouseDown(const QPoint &cell);
    void Chart1MouseUp(const QPoint &cell);
    // A click on the staff chart: the hint of the booked slot under it.
    void DBChart1MouseDown(const QPoint &cell);

    // The filter the booking chart and a booking take.
    SpaCalendar::Filter CurrentFilter() const;
    // The days of the booking chart's columns.
    const QList<QDate> &ChartDays() const { return m_days; }

protected:
    void showEvent(QShowEvent *event) override;
    // Closing however it comes (Kapat, Esc, the window's close) keeps what was typed and
    // drops the filter row.
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void linkTreatments(GridView *owners, TDDSet *ownerRows, const char *ownerField,
                        const QString &table, const QString &question);
    qint64 currentId(GridView *grid, TDDSet *rows, const char *field) const;
    void showLinks();

    PageLinesModel *m_pers = nullptr, *m_oda = nullptr, *m_bakim = nullptr;
    bool m_shown = false;
    QList<QDate> m_days;
    QList<QTime> m_slots;
    // The slot where the drag began; no day while none.
    QDate m_startDay;
    QTime m_startTime;
    QList<qint64> m_staffOfColumn;
    QStringList m_staffHints; // per mark of the staff chart
};
