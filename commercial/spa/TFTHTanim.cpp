/*
 * Builds and runs the dialog that defines staff, rooms, treatments, working days and slots, and
 * that charts and takes bookings. The constructor creates closed datasets and the pages around
 * them; FormShow opens the tables and draws the booking chart, and FormClose stores typed rows and
 * closes them again. Filter controls write into one unsaved record of tFiltre, which CurrentFilter
 * reads both to choose the bookings drawn and to fill in a new one. A press on the booking chart
 * remembers a start slot in m_startDay and m_startTime, and the release books up to its own slot
 * and redraws. Chart columns and rows are positions in m_days and m_slots, so these lists and the
 * chart must be renewed together.
 */
#include "TFTHTanim.h"

#include <numeric>

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include "SlotChart.h"
#include "TFSDM.h"
#include "data/TDDSet.h"
#include "data/TDDSetModel.h"
#include "db/SqlConnection.h"
#include "dbcontrols/TDBEdit.h"
#include "dbcontrols/TDBLookupComboBox.h"
#include "forms/FormKit.h"
#include "grid/GridView.h"

using namespace Qt::StringLiterals;

namespace {

// Creates a dataset owned by the form and leaves it closed. The filter, the update kinds and the
// handlers are set by the caller before the first opening.
TDDSet *spaTable(QObject *owner, const char *name, const QString &table, const QString &order)
{
    auto *d = new TDDSet(owner, QLatin1String(name));
    d->eTableName = table;
    d->eOrder = order;
    return d;
}

// Base of the grids here, still without a model: spaShownGrid and spaTypedGrid each add their own.
GridView *spaGrid(QWidget *parent, const char *name)
{
    auto *g = new GridView(parent);
    g->setObjectName(QLatin1String(name));
    g->setFilterRowVisible(false);
    // Tab goes on to the window's next control; arrows and Enter move between the cells.
    g->setTabKeyNavigation(false);
    return g;
}

// A grid that only shows its rows.
GridView *spaShownGrid(QWidget *parent, const char *name, TDDSet *rows,
                       QList<TDDSetModel::Column> columns)
{
    GridView *g = spaGrid(parent, name);
    auto *model = new TDDSetModel(rows, g);
    model->setColumns(std::move(columns));
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// A grid typed into, whose new rows take their id from the counter of their table.
PageLinesModel *spaTypedGrid(GridView *grid, TDDSet *rows, const QString &idField,
                             QList<TDDSetModel::Column> columns)
{
    // The table name is copied into the handler because OnNewRecord runs long after this function
    // has returned. The id is set as the row is begun, so currentId can read it from the record
    // before the list is read again.
    const QString counter = rows->eTableName;
    rows->OnNewRecord = [idField, counter](TDDSet &d) {
        d.FieldByName(idField).SetValue(FSDM->NextCounterValue(counter));
    };
    return typedLinesGrid(grid, rows, std::move(columns));
}

// Adds a titled box to the row and returns the box's own layout, so that what the caller adds to
// it lands inside the box.
QVBoxLayout *spaColumn(QHBoxLayout *row, QWidget *parent, const QString &title)
{
    auto *box = new QGroupBox(title, parent);
    row->addWidget(box);
    return new QVBoxLayout(box);
}

// Reads the rows afresh, which is needed after eFilter has changed or after rows were inserted by
// SQL outside the dataset.
void spaReopen(TDDSet *rows)
{
    rows->Close();
    rows->Open();
}

// Two digits each on the 24-hour clock, so five past nine is shown as 09:05 in the chart axis and
// the status line.
QString spaTimeText(const QTime &t)
{
    return t.toString(u"HH:mm"_s);
}

} // namespace

TFTHTanim::~TFTHTanim() = default;

// Builds the window without opening a dataset; that waits for FormShow. The order inside matters:
// datasets come before the controls bound to them, and the page-change handler and the application
// event filter come last because they use the grids, models and pages made above.
TFTHTanim::TFTHTanim()
{
    setObjectName(u"FTHTanim"_s);
    setWindowTitle(u"Temel Tanımlar"_s);

    tTHPers = spaTable(this, "tTHPers", u"THPERS"_s, u"SIRANO,PERSID"_s);
    tTHOda = spaTable(this, "tTHOda", u"THODA"_s, u"ODAID"_s);
    tTHBakim = spaTable(this, "tTHBakim", u"THBAKIM"_s, u"BAKIMID"_s);
    tTHPersBakim = spaTable(this, "tTHPersBakim", u"THPERSBAKIM"_s, u"PERSBAKIMID"_s);
    tTHOdaBakim = spaTable(this, "tTHOdaBakim", u"THODABAKIM"_s, u"ODABAKIMID"_s);
    // A link row holds only ids, so the treatment's name is looked up in THBAKIM through BAKIMID.
    // The set of allowed update kinds is empty: links are inserted by linkTreatments with its own
    // SQL, and these datasets only show them.
    for (TDDSet *links : {tTHPersBakim, tTHOdaBakim}) {
        links->eAllowedUpdateKinds = TUpdateKinds();
        addLookupColumn(links, "BAKIMADI", u"Bakım"_s, "THBAKIM", "BAKIMID", "BAKIMID", "BAKIMADI");
    }
    tTHTakvim = spaTable(this, "tTHTakvim", u"THTAKVIM"_s, u"TARIH"_s);
    tTHTakvim->eAllowedUpdateKinds = TUpdateKinds();
    tTHSaat = spaTable(this, "tTHSaat", u"THSAAT"_s, u"SAAT"_s);
    tTHSaat->eAllowedUpdateKinds = TUpdateKinds();
    // SAAT carries the fixed day 1899-12-30 besides its time, so the format keeps the day out of
    // the grid. It is set after each opening, when the field is there to take it.
    tTHSaat->AfterOpen = [](TDDSet &d) { d.FieldByName(u"SAAT"_s).DisplayFormat = u"HH:mm"_s; };
    // Not a list of bookings but a blank record for the filter controls to write into. It takes
    // its fields from THREZISL, and the condition 1=0 keeps stored rows out of it. FormShow
    // appends the record and FormClose cancels it, so it must not be posted.
    tFiltre = spaTable(this, "tFiltre", u"THREZISL"_s, QString());
    tFiltre->eFilter = u"1=0"_s;

    auto *layout = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->setObjectName(u"PC"_s);
    layout->addWidget(PC);
    // Sets the page member through the reference and returns the new page. The member is needed
    // later, as the page-change handler compares the current widget with TSRezervasyon.
    const auto page = [this](QWidget *&tab, const char *name, const QString &caption) {
        tab = new QWidget(PC);
        tab->setObjectName(QLatin1String(name));
        PC->addTab(tab, caption);
        return tab;
    };

    // --- staff, rooms, treatments and their links
    {
        QWidget *p = page(TSTanim, "TSTanim", u"Personel - Oda - Bakım Tanımları"_s);
        auto *row = new QHBoxLayout(p);
        // A staff member or a room typed into its grid, the treatments it gives below.
        const auto owners = [p, row](const QString &title, GridView *&grid, const char *name,
                                     TDDSet *rows, const QString &idField,
                                     QList<TDDSetModel::Column> columns, GridView *&links,
                                     const char *linksName, TDDSet *linkRows,
                                     const QString &linksCaption) {
            // The grid and link members are filled through references, so the two calls below
            // differ only in their data. The model is returned because the form must be able to
            // finish a half-typed row later on.
            QVBoxLayout *column = spaColumn(row, p, title);
            grid = spaGrid(p, name);
            PageLinesModel *model = spaTypedGrid(grid, rows, idField, std::move(columns));
            column->addWidget(grid, 3);
            links = spaShownGrid(p, linksName, linkRows, {{u"BAKIMADI"_s, linksCaption, false}});
            column->addWidget(links, 2);
            return model;
        };
        // The models are kept in m_pers, m_oda and m_bakim for finishPending, called on a page
        // change, before linking and on closing. A view gets a new selection model with each
        // setModel, so setting another model on DBGPers or DBGOda later would cut the row-change
        // connection made further down.
        m_pers = owners(u"Personel"_s, DBGPers, "DBGPers", tTHPers, u"PERSID"_s,
                        {{u"PERSADI"_s, u"Personel Adı"_s},
                         {u"KOMORAN1"_s, u"Komisyon 1"_s},
                         {u"KOMORAN2"_s, u"Komisyon 2"_s},
                         {u"PERSONCELIK"_s, u"Öncelik"_s},
                         {u"IZINGUNU"_s, u"İzin Günü"_s},
                         {u"SIRANO"_s, u"Sıra No"_s}},
                        DBGPersBakim, "DBGPersBakim", tTHPersBakim, u"Personelin Bakımları"_s);
        m_oda = owners(u"Oda"_s, DBGOda, "DBGOda", tTHOda, u"ODAID"_s,
                       {{u"ODAADI"_s, u"Oda Adı"_s},
                        {u"ACIKLAMA"_s, u"Açıklama"_s},
                        {u"ODAONCELIK"_s, u"Öncelik"_s}},
                       DBGOdaBakim, "DBGOdaBakim", tTHOdaBakim, u"Odanın Bakımları"_s);

        QVBoxLayout *care = spaColumn(row, p, u"Bakım"_s);
        DBGBakim = spaGrid(p, "DBGBakim");
        m_bakim = spaTypedGrid(DBGBakim, tTHBakim, u"BAKIMID"_s,
                               {{u"BAKIMADI"_s, u"Bakım Adı"_s},
                                {u"BAKIMSURE"_s, u"Süre"_s},
                                {u"FIYAT"_s, u"Fiyat"_s}});
        // Several whole rows can be selected, since linkTreatments links the selected treatments
        // to one owner in a single step.
        DBGBakim->setSelectionMode(QAbstractItemView::ExtendedSelection);
        DBGBakim->setSelectionBehavior(QAbstractItemView::SelectRows);
        care->addWidget(DBGBakim, 1);
        BitBtn1 = namedButton(p, "BitBtn1", u"Personele Ait Bakımları Oluştur"_s);
        BitBtn2 = namedButton(p, "BitBtn2", u"Odalara Ait Bakımları Oluştur"_s);
        care->addWidget(BitBtn1);
        care->addWidget(BitBtn2);
        connectGuarded(BitBtn1, &QPushButton::clicked, this, &TFTHTanim::BitBtn1Click);
        connectGuarded(BitBtn2, &QPushButton::clicked, this, &TFTHTanim::BitBtn2Click);
        // The link lists follow the staff member and the room chosen.
        for (GridView *g : {DBGPers, DBGOda})
            connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                    [this] { FSDM->RunShowingErrors([this] { showLinks(); }); });
    }

    // --- working days and slots
    {
        QWidget *p = page(TSTakvim, "TSTakvim", u"Çalışma Günleri ve Randevu Saatleri"_s);
        auto *row = new QHBoxLayout(p);
        QVBoxLayout *days = spaColumn(row, p, u"Çalışma Günleri"_s);
        DBGTakvim = spaShownGrid(p, "DBGTakvim", tTHTakvim, {{u"TARIH"_s, u"Tarih"_s, false}});
        days->addWidget(DBGTakvim);
        Panel1 = namedButton(p, "Panel1", u"Gün Ekle"_s);
        days->addWidget(Panel1);
        connectGuarded(Panel1, &QPushButton::clicked, this, &TFTHTanim::Panel1Click);
        QVBoxLayout *slotBox = spaColumn(row, p, u"Randevu Saatleri"_s);
        DBGSaat = spaShownGrid(p, "DBGSaat", tTHSaat, {{u"SAAT"_s, u"Saat"_s, false}});
        slotBox->addWidget(DBGSaat);
    }

    // --- the booking chart and its filter row
    {
        QWidget *p = page(TSRezervasyon, "TSRezervasyon", u"Rezervasyon"_s);
        auto *v = new QVBoxLayout(p);
        auto *top = new QHBoxLayout;
        v->addLayout(top);
        auto *filter = new QGroupBox(u"Filtre"_s, p);
        top->addWidget(filter, 1);
        auto *g = new QGridLayout(filter);
        // Makes one labelled filter row: the combo lists names from the SQL given and stores the
        // chosen key in the named field of tFiltre, where CurrentFilter finds it.
        const auto picker = [this, filter, g](const char *name, const char *field,
                                              const QString &caption, const QString &sql,
                                              const char *key, const char *shown) {
            auto *c = new TDBLookupComboBox(filter);
            c->setObjectName(QLatin1String(name));
            c->setKeyFieldNames(QLatin1String(key));
            c->setListFieldNames(QLatin1String(shown));
            c->setListSql(sql);
            c->bind(tFiltre, QLatin1String(field));
            // The row number is taken once, before anything is added: adding the label makes the
            // grid one row longer, and a second call would put the combo one row below its label.
            const int r = g->rowCount();
            auto *l = new QLabel(caption, filter);
            l->setBuddy(c);
            g->addWidget(l, r, 0);
            g->addWidget(c, r, 1);
            return c;
        };
        // Puts a clearing button beside the filter control added last, as rowCount() - 1 is the
        // grid's last row. It must therefore be called right after the control it belongs to,
        // before the next one is added.
        const auto emptier = [this, filter, g](const char *name, const char *field) {
            auto *b = namedButton(filter, name, u"Temizle"_s);
            g->addWidget(b, g->rowCount() - 1, 2);
            // The handler keeps the bare pointer to the field name, which holds because the
            // callers pass string literals. A name built at run time would have to be copied.
            connectGuarded(b, &QPushButton::clicked, this,
                           [this, field] { tFiltre->FieldByName(QLatin1String(field)).Clear(); });
            return b;
        };
        DBLOda = picker("DBLOda", "ODAID", u"Oda"_s,
                        u"SELECT ODAID, ODAADI FROM THODA ORDER BY ODAID"_s, "ODAID", "ODAADI");
        BitBtn5 = emptier("BitBtn5", "ODAID");
        DBLPers = picker("DBLPers", "PERSID", u"Personel"_s,
                         u"SELECT PERSID, PERSADI FROM THPERS ORDER BY SIRANO, PERSID"_s, "PERSID",
                         "PERSADI");
        BitBtn6 = emptier("BitBtn6", "PERSID");
        DBERez = new TDBEdit(filter);
        DBERez->setObjectName(u"DBERez"_s);
        DBERez->bind(tFiltre, u"THREZID"_s);
        {
            // The same row building as in picker, written out because the booking number is typed
            // into an edit and not chosen from a list.
            const int r = g->rowCount();
            auto *l = new QLabel(u"Rezervasyon"_s, filter);
            l->setBuddy(DBERez);
            g->addWidget(l, r, 0);
            g->addWidget(DBERez, r, 1);
        }
        BitBtn7 = emptier("BitBtn7", "THREZID");
        DBLBakim = picker("DBLBakim", "BAKIMID", u"Bakım"_s,
                          u"SELECT BAKIMID, BAKIMADI FROM THBAKIM ORDER BY BAKIMID"_s, "BAKIMID",
                          "BAKIMADI");

        auto *range = new QGroupBox(u"Tarih Aralığı"_s, p);
        top->addWidget(range);
        auto *rg = new QGridLayout(range);
        DTBas = namedDateEdit(range, "DTBas");
        DTBit = namedDateEdit(range, "DTBit");
        rg->addWidget(new QLabel(u"Başlangıç"_s, range), 0, 0);
        rg->addWidget(DTBas, 0, 1);
        rg->addWidget(new QLabel(u"Bitiş"_s, range), 1, 0);
        rg->addWidget(DTBit, 1, 1);
        BitBtn4 = namedButton(range, "BitBtn4", u"Grafiği Hazırla"_s);
        rg->addWidget(BitBtn4, 2, 1);
        connectGuarded(BitBtn4, &QPushButton::clicked, this, &TFTHTanim::BitBtn4Click);

        Chart1 = new SlotChart(p);
        Chart1->setObjectName(u"Chart1"_s);
        v->addWidget(Chart1, 1);
        StatusBar1 = new QLabel(p);
        StatusBar1->setObjectName(u"StatusBar1"_s);
        StatusBar1->setFrameShape(QFrame::StyledPanel);
        // One line high whether or not it has a text, so that the chart keeps its place.
        StatusBar1->setFixedHeight(StatusBar1->fontMetrics().height() + 8);
        v->addWidget(StatusBar1);
        // Press and release are separate steps of one booking: the press only notes the start
        // slot, and the release writes the booking.
        connect(Chart1, &SlotChart::cellPressed, this, [this](QPoint cell) {
            FSDM->RunShowingErrors([this, cell] { Chart1MouseDown(cell); });
        });
        connect(Chart1, &SlotChart::cellReleased, this, [this](QPoint cell) {
            FSDM->RunShowingErrors([this, cell] { Chart1MouseUp(cell); });
        });
    }

    // --- the staff chart of one day
    {
        QWidget *p = page(TSPersonel, "TSPersonel", u"Personel Günlük Grafiği"_s);
        auto *v = new QVBoxLayout(p);
        auto *top = new QHBoxLayout;
        v->addLayout(top);
        top->addWidget(new QLabel(u"Tarih"_s, p));
        DTGun = namedDateEdit(p, "DTGun");
        top->addWidget(DTGun);
        // The choice between rooms and staff is shown; the chart is by staff either way.
        auto *kind = new QGroupBox(p);
        kind->setObjectName(u"RGTur"_s);
        auto *kh = new QHBoxLayout(kind);
        RBOda = new QRadioButton(u"Oda"_s, kind);
        RBPers = new QRadioButton(u"Personel"_s, kind);
        RBPers->setChecked(true);
        kh->addWidget(RBOda);
        kh->addWidget(RBPers);
        top->addWidget(kind);
        BitBtn8 = namedButton(p, "BitBtn8", u"Grafiği Hazırla"_s);
        top->addWidget(BitBtn8);
        top->addStretch(1);
        connectGuarded(BitBtn8, &QPushButton::clicked, this, &TFTHTanim::BitBtn8Click);
        DBChart1 = new SlotChart(p);
        DBChart1->setObjectName(u"DBChart1"_s);
        v->addWidget(DBChart1, 1);
        connect(DBChart1, &SlotChart::cellPressed, this, [this](QPoint cell) {
            FSDM->RunShowingErrors([this, cell] { DBChart1MouseDown(cell); });
        });
    }

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BitBtn3 = namedButton(this, "BitBtn3", u"Kapat"_s);
    bottom->addWidget(BitBtn3);
    layout->addLayout(bottom);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::close);
    // Rows typed on the first page are stored as it is left, so that the other pages see them.
    connect(PC, &QTabWidget::currentChanged, this, [this](int index) {
        FSDM->RunShowingErrors([this, index] {
            for (PageLinesModel *m : {m_pers, m_oda, m_bakim})
                m->finishPending();
            // The lists of the combos are read again on entering the booking page, after the loop
            // above has finished the typed rows, so that a new staff member, room or treatment can
            // be chosen at once.
            if (PC->widget(index) == TSRezervasyon)
                for (TDBLookupComboBox *c : {DBLOda, DBLPers, DBLBakim})
                    c->reloadList();
        });
    });
    // Installed on the application and not on the grids, because while a cell is being edited the
    // keys go to its editor widget. The filter then sees the events of other windows too, so
    // eventFilter must pass on what is not for its grids.
    qApp->installEventFilter(this);
    resize(960, 640);
}

// A show event also arrives when a minimized window is restored, so m_shown lets FormShow run once
// per opening. It is set before the call, so that a show event coming in during FormShow does not
// start it a second time.
void TFTHTanim::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FSDM->RunShowingErrors([this] { FormShow(); });
}

// Opens the data for one showing of the dialog. The link datasets are missing from the first loop
// because showLinks opens them, once the staff and room rows they depend on are there.
void TFTHTanim::FormShow()
{
    for (TDDSet *d : {tTHPers, tTHOda, tTHBakim, tTHTakvim})
        d->Open();
    // A company without slots gets the day's 20 slots on its first opening.
    SpaCalendar::SeedSlots(FSDM->DB);
    // Opened after the seeding, so that slots just created are already in the list.
    tTHSaat->Open();
    showLinks();
    bool ok = false;
    // A setting that is not a whole number, such as an empty text, leaves ok false and the range
    // ends 7 days from today. A setting of " 10 " is trimmed and ends it 10 days from today.
    const int ahead =
        FSDM->ReadConfigValue(u"Rezervasyon"_s, u"Grafikte otomatik gelecek gun sayisi"_s, u"7"_s)
            .trimmed()
            .toInt(&ok);
    DTBas->setDate(QDate::currentDate());
    DTBit->setDate(QDate::currentDate().addDays(ok ? ahead : 7));
    DTGun->setDate(QDate::currentDate());
    // The blank filter record has to exist before the chart is drawn, since BitBtn4Click reads its
    // fields through CurrentFilter.
    tFiltre->Open();
    tFiltre->Append();
    BitBtn4Click();
}

// The close button, the window frame and Escape all end here, because QDialog turns them into
// reject(), which calls done(). The clean-up therefore belongs here and not in the button's
// handler.
void TFTHTanim::done(int result)
{
    FSDM->RunShowingErrors([this] { FormClose(); });
    m_shown = false; // shown again, it opens its tables again
    QDialog::done(result);
}

// Stores pending rows while their datasets are still open, then closes them. FormShow opens them
// again at the next showing.
void TFTHTanim::FormClose()
{
    // What was typed into a row and not yet left is kept.
    for (PageLinesModel *m : {m_pers, m_oda, m_bakim})
        m->finishPending();
    // Cancelling drops the appended record, so that the filter values are not stored as a booking
    // in THREZISL.
    if (tFiltre->Active()) {
        if (tFiltre->IsEditing())
            tFiltre->Cancel();
        tFiltre->Close();
    }
    for (TDDSet *d : {tTHPers, tTHOda, tTHBakim, tTHPersBakim, tTHOdaBakim, tTHTakvim, tTHSaat})
        d->Close();
}

// Offers each event to the three typed grids in turn and swallows it as soon as one has used it.
// Other events take the normal way through QDialog.
bool TFTHTanim::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a typed grid goes from cell to cell and past the last one to a new row.
    for (GridView *g : {DBGPers, DBGOda, DBGBakim})
        if (EnterInLines(g, watched, event))
            return true;
    return QDialog::eventFilter(watched, event);
}

// Id of the row the user stands on, or 0 when the dataset is closed or no fetched row is current.
// Callers rely on that 0: linkTreatments stops on it, and showLinks filters by it.
qint64 TFTHTanim::currentId(GridView *grid, TDDSet *rows, const char *field) const
{
    if (!rows->Active())
        return 0;
    // A row typed in this opening and just stored leaves the grid without a current row: it
    // is the dataset's current record, whose id is in the record, not yet in the list.
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : rows->RecNo();
    if (row < 0 || row >= rows->FetchedCount())
        return 0;
    // The current record is read through its field, since it may hold an id the fetched list does
    // not have yet; another row is read from the list by its number.
    if (row == rows->RecNo())
        return rows->FieldByName(QLatin1String(field)).Value().toLongLong();
    return rows->ValueAt(row, rows->FieldIndex(QLatin1String(field))).toLongLong();
}

// Shows the treatments of the current staff member and room. It also runs on row changes in the
// grids, which can happen while the tables are closed, hence the check.
void TFTHTanim::showLinks()
{
    if (!tTHPers->Active())
        return;
    // The digit 0 before the id does not change the number: id 12 gives PERSID=012, which is 12.
    // Without a current row the condition is PERSID=00 and asks for owner 0.
    tTHPersBakim->eFilter = u"PERSID=0"_s + QString::number(currentId(DBGPers, tTHPers, "PERSID"));
    tTHOdaBakim->eFilter = u"ODAID=0"_s + QString::number(currentId(DBGOda, tTHOda, "ODAID"));
    spaReopen(tTHPersBakim);
    spaReopen(tTHOdaBakim);
}

// Links the chosen treatments to the current row of an owner grid, for staff and rooms alike. The
// table and field names become part of the SQL text, so they must be constants of the program, as
// in the two callers; the ids go in as bound values.
void TFTHTanim::linkTreatments(GridView *owners, TDDSet *ownerRows, const char *ownerField,
                               const QString &table, const QString &question)
{
    // Rows still being typed are stored first, so that they can be linked.
    for (PageLinesModel *m : {m_pers, m_oda, m_bakim})
        if (!m->finishPending())
            return;
    // Read only after the pending rows are finished, as storing a row can change which one is
    // current. Without an owner the question is not even asked.
    const qint64 owner = currentId(owners, ownerRows, ownerField);
    if (!owner || !FSDM->AskYesNo(question))
        return;
    QItemSelectionModel *selection = DBGBakim->selectionModel();
    QList<int> rows;
    for (const QModelIndex &i : selection->selectedRows())
        rows << i.row();
    // The row with the cursor counts as chosen even when it is not selected. With rows 2 and 5
    // selected and the cursor on row 3, the list becomes 5, 3, 2 after the sort. The contains
    // check keeps a row that is both selected and current from being linked twice.
    if (DBGBakim->currentIndex().isValid() && !rows.contains(DBGBakim->currentIndex().row()))
        rows << DBGBakim->currentIndex().row();
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    const int idField = tTHBakim->FieldIndex(u"BAKIMID"_s);
    {
        // The links are written together: commit is reached only after the last insert has run, so
        // an error on the way does not get that far.
        DbTransaction t(FSDM->DB);
        for (int row : rows) {
            // A grid row beyond the fetched records has no stored treatment behind it and so no
            // BAKIMID to link.
            if (row >= tTHBakim->FetchedCount())
                continue;
            FSDM->DB.exec(u"INSERT INTO "_s + table + u" ("_s + QLatin1String(ownerField) +
                              u", BAKIMID) VALUES (?, ?)"_s,
                          {owner, tTHBakim->ValueAt(row, idField).toLongLong()});
        }
        t.commit();
    }
    selection->clearSelection();
    // Names typed just before linking were stored at the top of this method, so the filter lists
    // are read again here as well as on a page change.
    for (TDBLookupComboBox *c : {DBLOda, DBLPers, DBLBakim})
        c->reloadList();
    showLinks();
}

void TFTHTanim::BitBtn1Click()
{
    linkTreatments(DBGPers, tTHPers, "PERSID", u"THPERSBAKIM"_s,
                   u"Seçilen personele seçilen bakımlar eklenecektir. Emin misiniz?"_s);
}

void TFTHTanim::BitBtn2Click()
{
    linkTreatments(DBGOda, tTHOda, "ODAID", u"THODABAKIM"_s,
                   u"Seçilen odaya seçilen bakımlar eklenecektir. Emin misiniz?"_s);
}

// The day is added directly in the database, so the list must be read again before Locate can move
// to it.
void TFTHTanim::Panel1Click()
{
    const QDate day = SpaCalendar::AddWorkingDay(FSDM->DB);
    spaReopen(tTHTakvim);
    tTHTakvim->Locate(u"TARIH"_s, day);
}

// Turns the filter record into the filter for the queries. BitBtn4Click uses it to choose
// bookings, and Chart1MouseUp passes it to Book as the staff, room, booking number and treatment
// of the new booking. While tFiltre is closed, a default Filter is returned.
SpaCalendar::Filter TFTHTanim::CurrentFilter() const
{
    SpaCalendar::Filter f;
    if (!tFiltre->Active())
        return f;
    f.persId = tFiltre->FieldByName(u"PERSID"_s).AsInteger();
    f.odaId = tFiltre->FieldByName(u"ODAID"_s).AsInteger();
    f.rezId = tFiltre->FieldByName(u"THREZID"_s).AsInteger();
    f.bakimId = tFiltre->FieldByName(u"BAKIMID"_s).AsInteger();
    return f;
}

// Draws the booking chart in two passes. The first query gives the slots of each day, from which
// the columns, the rows and the cells are made; the second gives booked time ranges, which are
// spread over those slots as marks. The pending start is dropped first, because it belongs to the
// axes being replaced.
void TFTHTanim::BitBtn4Click()
{
    m_days.clear();
    m_slots.clear();
    m_startDay = QDate();
    // Columns and rows found by day and time through hashes: the chart reads a row per
    // booked slot.
    QHash<qint64, int> dayColumn;
    QHash<int, int> slotRow;
    // Gives -1 for a day that has no column, so that its bookings are passed over below.
    const auto columnOf = [&dayColumn](const QVariant &day) {
        return dayColumn.value(day.toDate().toJulianDay(), -1);
    };
    QSqlQuery all =
        FSDM->DB.exec(SpaCalendar::RangeSlotsSql(FSDM->DB.dialect(), DTBas->date(), DTBit->date()));
    const int dayField = all.record().indexOf(u"TARIH"_s);
    const int textField = all.record().indexOf(u"SAATMETNI"_s);
    QList<std::pair<int, QTime>> points;
    // The slots in the engine's time order (those of the first day, as the rows come by day)
    // with their text, and their numbers in the order of the text.
    QList<std::pair<QString, QTime>> ordered;
    while (all.next()) {
        const QDate day = all.value(dayField).toDate();
        const QString text = all.value(textField).toString();
        const QTime time = SpaCalendar::timeOf(text);
        if (!dayColumn.contains(day.toJulianDay())) {
            dayColumn.insert(day.toJulianDay(), int(m_days.size()));
            m_days << day;
        }
        // Only the first day's rows are taken: a row that starts the second day has already been
        // added to m_days above, so the size is 2 by the time it gets here.
        if (m_days.size() == 1)
            ordered.append({text, time});
        // The time is keyed by its milliseconds since midnight, so the same slot on different days
        // shares one row. The 0 stored here only marks it as seen; the real row number is known
        // after the sort below.
        if (!slotRow.contains(time.msecsSinceStartOfDay())) {
            slotRow.insert(time.msecsSinceStartOfDay(), 0);
            m_slots << time;
        }
        // The time is kept instead of a row, because a slot met later may still sort before this
        // one and shift it down.
        points.append({dayColumn.value(day.toJulianDay()), time});
    }
    std::sort(m_slots.begin(), m_slots.end());
    // Overwrites the placeholders. If 09:30 was met before 09:00, they end up in rows 1 and 0.
    for (int i = 0; i < m_slots.size(); ++i)
        slotRow.insert(m_slots.at(i).msecsSinceStartOfDay(), i);
    QVector<QPoint> cells;
    cells.reserve(points.size());
    for (const auto &[column, time] : points)
        cells << QPoint(column, slotRow.value(time.msecsSinceStartOfDay()));
    // byText holds positions in ordered, arranged by ascending text. The binary search below
    // compares texts and needs them in exactly that order, while ordered itself keeps the order of
    // the query.
    QList<int> byText(ordered.size());
    std::iota(byText.begin(), byText.end(), 0);
    std::stable_sort(byText.begin(), byText.end(), [&ordered](int a, int b) {
        return ordered.at(a).first < ordered.at(b).first;
    });
    // Counts the slots whose text is less than the one given. Booking times must therefore come
    // from the query in the same text form as the slots.
    const auto before = [&ordered, &byText](const QString &text) {
        return int(std::lower_bound(byText.cbegin(), byText.cend(), text,
                                    [&ordered](int slot, const QString &t) {
                                        return ordered.at(slot).first < t;
                                    }) -
                   byText.cbegin());
    };
    // A booking covers the slots from its start up to its end. The bookings come by day: a
    // day's are gathered by slot and listed by slot, as the cells are, a cell's bookings by
    // THREZISLID.
    QVector<SlotChart::Mark> marks;
    // One list of booking ids per slot, holding a single day at a time; listDay empties it for the
    // next day.
    QList<QList<qint64>> bySlot(ordered.size());
    QList<int> rowOfSlot;
    for (const auto &[text, time] : std::as_const(ordered))
        rowOfSlot << slotRow.value(time.msecsSinceStartOfDay());
    int openDay = -1;
    // Turns the gathered day into marks, slot by slot, and clears the lists. The first call, with
    // openDay still -1, finds them empty and adds nothing.
    const auto listDay = [&] {
        for (int o = 0; o < bySlot.size(); ++o) {
            for (qint64 id : std::as_const(bySlot.at(o)))
                marks.append({openDay, rowOfSlot.at(o), QString(), id});
            bySlot[o].clear();
        }
    };
    QSqlQuery ranges = FSDM->DB.exec(SpaCalendar::BookedRangesSql(FSDM->DB.dialect(), DTBas->date(),
                                                                  DTBit->date(), CurrentFilter()));
    QVariant lastDay;
    int column = -1;
    while (ranges.next()) {
        // The day read once for its bookings, as they come by day.
        const QVariant day = ranges.value(1);
        // The day is converted and looked up only when it changes; the following bookings of that
        // day reuse the column. lastDay starts as an invalid value, so the first booking's date
        // differs from it.
        if (day != lastDay) {
            column = columnOf(day);
            lastDay = day;
        }
        if (column < 0)
            continue;
        // A new day begins, so the one gathered so far is listed under its own column before
        // openDay moves on.
        if (column != openDay) {
            listDay();
            openDay = column;
        }
        const qint64 id = ranges.value(0).toLongLong();
        // The end slot itself is left out. With slots 09:00, 09:30, 10:00, 10:30 and 11:00, a
        // booking from 10:00 to 11:00 gives 2 for the start and 4 for the end, so k runs over 2
        // and 3 and marks 10:00 and 10:30. byText turns k back into a position in ordered.
        const int end = before(ranges.value(3).toString());
        for (int k = before(ranges.value(2).toString()); k < end; ++k)
            bySlot[byText.at(k)] << id;
    }
    // The loop lists a day only when the next one begins, so the last day is still waiting here.
    listDay();
    const QLocale turkish(QLocale::Turkish);
    QStringList columns, rows;
    for (const QDate &d : std::as_const(m_days))
        columns << turkish.toString(d, u"dd.MMM"_s);
    for (const QTime &t : std::as_const(m_slots))
        rows << spaTimeText(t);
    Chart1->setAxes(columns, rows);
    Chart1->setSlots(cells);
    Chart1->setMarks(marks);
}

// Notes where a booking would start and describes the cell in the status line. The old start is
// dropped first, so a press outside the slots leaves nothing for the release to book.
void TFTHTanim::Chart1MouseDown(const QPoint &cell)
{
    m_startDay = QDate();
    const int number = Chart1->slotNumber(cell);
    if (number < 0) {
        StatusBar1->clear();
        return;
    }
    // The start is noted before the marks are looked at, so a range can also begin on a slot that
    // already has a booking.
    m_startDay = m_days.at(cell.x());
    m_startTime = m_slots.at(cell.y());
    const int mark = Chart1->markAt(cell);
    if (mark >= 0)
        StatusBar1->setText(u"  yes:"_s + QString::number(number) + u"  krm:"_s +
                            QString::number(mark) + u"  data:"_s +
                            QString::number(Chart1->marks().at(mark).id));
    else
        StatusBar1->setText(u"  BAS REC :"_s + QString::number(number) + u" TARIH SAAT : "_s +
                            m_startDay.toString(u"dd.MM.yyyy"_s) + u"/"_s +
                            spaTimeText(m_startTime));
}

// Completes the range begun by Chart1MouseDown, books it and draws the chart again. Nothing
// happens without a valid start or when the release is not on a slot.
void TFTHTanim::Chart1MouseUp(const QPoint &cell)
{
    const int number = Chart1->slotNumber(cell);
    if (!m_startDay.isValid() || number < 0)
        return;
    // Takes the start and clears it in one step, so that one press leads to at most one booking,
    // even if Book fails.
    const QDate startDay = std::exchange(m_startDay, QDate());
    const QDate day = m_days.at(cell.x());
    const QTime end = m_slots.at(cell.y());
    StatusBar1->setText(StatusBar1->text() + u"  BIT REC :"_s + QString::number(number) +
                        u" TARIH SAAT : "_s + day.toString(u"dd.MM.yyyy"_s) + u"/"_s +
                        spaTimeText(end));
    SpaCalendar::Book(FSDM->DB, startDay, m_startTime, day, end, CurrentFilter());
    BitBtn4Click();
}

// Draws the staff chart of the day in DTGun: a column per staff member in the order of the query,
// and a row per time. Slots come from StaffSlotsSql, which takes no date; only the booked marks
// depend on the day.
void TFTHTanim::BitBtn8Click()
{
    m_staffOfColumn.clear();
    m_staffHints.clear();
    QStringList columns;
    QList<QTime> times;
    QHash<qint64, int> staffColumn;
    QHash<int, int> slotRow;
    QList<std::pair<int, QTime>> points;
    QSqlQuery all = FSDM->DB.exec(SpaCalendar::StaffSlotsSql());
    const QSqlRecord fields = all.record();
    const int persField = fields.indexOf(u"PERSID"_s), nameField = fields.indexOf(u"PERSADI"_s),
              orderField = fields.indexOf(u"SIRANO"_s), timeField = fields.indexOf(u"SAATMETNI"_s);
    while (all.next()) {
        const qint64 pers = all.value(persField).toLongLong();
        const QTime time = SpaCalendar::timeOf(all.value(timeField));
        // The size of m_staffOfColumn before the append is the new column's number, so
        // m_staffOfColumn and columns must grow together.
        if (!staffColumn.contains(pers)) {
            staffColumn.insert(pers, int(m_staffOfColumn.size()));
            m_staffOfColumn << pers;
            // A staff member is named on the axis; one without a name keeps the number.
            const QString name = all.value(nameField).toString().trimmed();
            columns << (name.isEmpty() ? all.value(orderField).toString() : name);
        }
        if (!slotRow.contains(time.msecsSinceStartOfDay())) {
            slotRow.insert(time.msecsSinceStartOfDay(), 0);
            times << time;
        }
        points.append({staffColumn.value(pers), time});
    }
    std::sort(times.begin(), times.end());
    // As in BitBtn4Click, row numbers are given only after the sort, and the cells are made from
    // the saved times afterwards.
    for (int i = 0; i < times.size(); ++i)
        slotRow.insert(times.at(i).msecsSinceStartOfDay(), i);
    QVector<QPoint> cells;
    cells.reserve(points.size());
    for (const auto &[column, time] : points)
        cells << QPoint(column, slotRow.value(time.msecsSinceStartOfDay()));
    QVector<SlotChart::Mark> marks;
    QSqlQuery booked =
        FSDM->DB.exec(SpaCalendar::StaffBookedSql(FSDM->DB.dialect(), DTGun->date()));
    while (booked.next()) {
        const int column = staffColumn.value(booked.value(0).toLongLong(), -1);
        const int row =
            slotRow.value(SpaCalendar::timeOf(booked.value(1)).msecsSinceStartOfDay(), -1);
        // A booking whose staff member has no column or whose time is not exactly one of the slots
        // cannot be placed. It is skipped before both appends below, so the marks and the hints
        // stay in step.
        if (column < 0 || row < 0)
            continue;
        marks.append({column, row, booked.value(2).toString(), booked.value(2).toLongLong()});
        // Each hint has the same position as its mark, and DBChart1MouseDown relies on that to
        // find the text by the mark's index.
        m_staffHints << u" Oda  : "_s + booked.value(3).toString() + u" Pers : "_s +
                            booked.value(4).toString();
    }
    QStringList rows;
    for (const QTime &t : std::as_const(times))
        rows << spaTimeText(t);
    DBChart1->setAxes(columns, rows);
    DBChart1->setSlots(cells);
    DBChart1->setMarks(marks);
    // Clears the hint left by a press on the previous chart, which would otherwise describe a
    // booking of another day.
    DBChart1->setToolTip(QString());
}

// Shows the room and the staff member of the pressed booking as the chart's tooltip. A cell
// without a mark clears it, so an earlier booking's text does not stay behind.
void TFTHTanim::DBChart1MouseDown(const QPoint &cell)
{
    const int mark = DBChart1->markAt(cell);
    DBChart1->setToolTip(mark >= 0 ? m_staffHints.at(mark) : QString());
}
