#include "TFStdDao.h"

#include <functional>

#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include "StdFormRules.h"
#include "TFSDM.h"
#include "forms/FormActions.h"
#include "forms/FormRegistry.h"
#include "data/TDDSet.h"
#include "data/TDDSetModel.h"
#include "fs/ProgramFolder.h"
#include "grid/FilterCriteria.h"
#include "grid/GridColors.h"
#include "grid/GridView.h"
#include "text/IniFile.h"
#include "textreport/ListFormatHost.h"
#include "WaitCursor.h"
#include "ui/DateEdit.h"

using namespace Qt::StringLiterals;

StdAdoSwitches TFStdDao::DaoSwitches()
{
    StdAdoSwitches s;
    s.ownListDataSet = false;
    s.countByQuery = true;
    s.dateFilterInTitle = true;
    s.layoutAfterOpen = true;
    s.hesapKoduAsKodu = false; // only data columns sort
    s.cloneSkipsFirstId = false;
    return s;
}

TFStdDao::TFStdDao(QWidget *parent, const QString &componentName)
    : TFStdAdo(parent, componentName, DaoSwitches())
{
    setWindowTitle(u"Formun Adi"_s);
    Panel1->setText(u"Formun Adi"_s);
    const struct
    {
        QPushButton *button;
        const char *caption;
    } captions[] = {{PrintRec, "Kayıt Ya&z"},     {Report, "&Liste Yaz"},
                    {btnFilitrele, "&Filitrele"}, {BtnPost, "&Kapat"},
                    {KYaz, "Kaydet ve Ya&zdir"},  {BitBtn22, "Satir &Sil  "},
                    {BitBtn7, "Form Ya&z"},       {BitBtn6, "Ç&ogalt"}};
    for (const auto &c : captions)
        if (c.button)
            c.button->setText(QString::fromUtf8(c.caption));

    // The help and the record history sit in the title line, before the caption.
    auto titleButton = [this](const QString &name, const QString &caption,
                              std::function<void()> click) {
        auto *b = new QToolButton(Panel1->parentWidget());
        b->setObjectName(name);
        b->setText(caption);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        if (auto *line = qobject_cast<QHBoxLayout *>(Panel1->parentWidget()->layout()))
            line->insertWidget(line->indexOf(Panel1), b);
        connectGuarded(b, &QToolButton::clicked, this, std::move(click));
        return b;
    };
    SBHelp =
        titleButton(u"SBHelp"_s, u"&Help"_s, [this] { StdFormRules::ShowHelpFor(objectName()); });
    sblOG = titleButton(u"sblOG"_s, u"Lo&g"_s, [this] { sblOGClick(); });

    // The date filter sits in the title line, behind the caption.
    pnlTarihFilter = new QWidget(Panel1->parentWidget());
    pnlTarihFilter->setObjectName(u"pnlTarihFilter"_s);
    auto *dateLine = new QHBoxLayout(pnlTarihFilter);
    dateLine->setContentsMargins(0, 0, 0, 0);
    cbTarihFilter = new QCheckBox(u"&Tarih Filitresi"_s, pnlTarihFilter);
    cbTarihFilter->setObjectName(u"cbTarihFilter"_s);
    dateLine->addWidget(cbTarihFilter);
    dtpTarihFilter = new DateEdit(QDate::currentDate(), pnlTarihFilter);
    dtpTarihFilter->setObjectName(u"dtpTarihFilter"_s);
    dtpTarihFilter->setCalendarPopup(true);
    dtpTarihFilter->setDisplayFormat(u"dd.MM.yyyy"_s);
    dateLine->addWidget(dtpTarihFilter);
    pnlTarihFilter->hide();
    if (auto *line = qobject_cast<QHBoxLayout *>(Panel1->parentWidget()->layout()))
        line->insertWidget(line->indexOf(Panel1) + 1, pnlTarihFilter);
    connectGuarded(cbTarihFilter, &QCheckBox::clicked, this, [this] { cbTarihFilterClick(); });
    connectGuarded(dtpTarihFilter, &QDateEdit::dateChanged, this, [this] { cbTarihFilterClick(); });

    buildDaoPopup();

    // "&Detay" on the detail page does nothing; "&Raporla" prints the detail list.
    BitBtn9->setText(u"&Detay"_s);
    BitBtn8->setText(u"&Raporla"_s);
    disconnect(BitBtn9, &QPushButton::clicked, this, nullptr);
    disconnect(BitBtn8, &QPushButton::clicked, this, nullptr);
    connectGuarded(BitBtn8, &QPushButton::clicked, this, [this] { DetailReportClick(); });

    SBSil->setText(u"Sil"_s);
    GridColors colors = DBG->colors();
    colors.filterRow = colorFromVcl(0xBBFFFF);
    DBG->setColors(colors);
    // No extra filter in this family: its list query never reads one.
    SBEkFilitre->hide();
    // The record print stands before the detail button, Tab passes over the toolbar, and the
    // group tabs sit under the list.
    if (auto *tools = qobject_cast<QBoxLayout *>(Panel4->layout())) {
        tools->removeWidget(PrintRec);
        tools->insertWidget(tools->indexOf(BtnDetay), PrintRec);
    }
    for (QPushButton *b : Panel4->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        b->setFocusPolicy(Qt::ClickFocus);
    if (auto *page = qobject_cast<QBoxLayout *>(TSG->layout())) {
        page->removeWidget(TabG);
        page->insertWidget(page->indexOf(GBALt), TabG);
        TabG->setShape(QTabBar::RoundedSouth);
    }
    // Whether the line grid (or a cell editor of it) holds the focus: a move inside it is
    // no entering. The signal comes after the focus events, so these see the state before. A
    // window without a record page has no line grid.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        m_linesHadFocus = now && RDBD && (now == RDBD || RDBD->isAncestorOf(now));
    });

    // Enter past the last row of a grid typed into (one over an edit model) adds a record.
    for (GridView *grid : {DBG, RDBD, DBD})
        grid->setNewLineHandler([grid] {
            auto *model = dynamic_cast<TDDSetEditModel *>(grid->model());
            TDDSet *ds = model ? model->dataset() : nullptr;
            if (!ds || !ds->Active() || grid->editTriggers() == QAbstractItemView::NoEditTriggers)
                return false;
            ds->Append();
            grid->setCurrentIndex(
                model->index(model->rowCount() - 1, qMax(0, grid->firstShownColumn())));
            return true;
        });
}

FilterCriteria TFStdDao::parseTyped(const QString &field, ColumnType type, const QString &text,
                                    bool *ok) const
{
    if (field.compare("MADI1"_L1, Qt::CaseInsensitive) == 0 && StdFormRules::WideNameSearch())
        return StdFormRules::NameInEitherPerson(text, ok);
    return FilterCriteria::fromOperatorText(field, type, text, ok);
}

QString TFStdDao::DaoFilterSql() const
{
    TDDSet *list = ListDataSet();
    const FilterCriteria criteria = DBG->filterCriteria();
    if (!list || criteria.isEmpty())
        return {};
    QList<FilterCriteria> parts;
    for (const FilterCriteria &c : criteria.children()) {
        const TField *f = c.isGroup() ? nullptr : list->FindField(c.field());
        if (f && f->Kind == FieldKind::Calculated)
            continue; // the server cannot be asked about a calculated column
        parts << c;
    }
    return FilterCriteria::allOf(parts).toSql(FSDM->Dialect(),
                                              StdFormRules::FilterSqlContext(list));
}

void TFStdDao::RequeryList()
{
    const WaitCursor wait;
    TDDSet *list = ListDataSet();
    if (!list)
        return;
    QString condition;
    StdFormRules::JoinCondition(condition, DaoFilterSql());
    StdFormRules::JoinCondition(condition, TabCondition);
    StdFormRules::JoinCondition(condition, DateCondition);
    QString where;
    StdFormRules::JoinCondition(where, list->eFilter);
    StdFormRules::JoinCondition(where, condition);
    ListWhere = where;
    StdFormRules::ApplyTopRule(*list, !condition.isEmpty(), FSDM->MaxListRecords);
    const QString order = list->eOrder;
    const bool distinct = list->eDistinct;
    if (!SortField.isEmpty())
        list->eOrder = SortField;
    list->eDistinct = false; // this family's list text never asks for distinct rows
    const QString text = list->eTableName.isEmpty() && !list->CommandText.isEmpty()
                             ? list->CommandText
                             : list->SelectText(ListWhere);
    list->eOrder = order;
    list->eDistinct = distinct;
    if (StdFormRules::OpenListWith(*list, text)) {
        for (int i = 0; i < list->FieldCount(); ++i)
            if (isTimeOfDay(list->Fields(i)))
                list->Fields(i).DisplayFormat = u"HH:mm"_s;
        RecordNoShow();
    }
}

bool TFStdDao::isTimeOfDay(const TField &f)
{
    return f.DataType == ColumnType::DateTime &&
           f.FieldName.contains("SAAT"_L1, Qt::CaseInsensitive);
}

void TFStdDao::ZorunluAlanKontrol()
{
    // Checked also while hidden; a name that is no field of the list is a layout to mend,
    // so the dataset's own refusal is shown.
    TDDSet *list = ListDataSet();
    if (!list)
        return;
    for (const QString &name : std::as_const(MandatoryFields))
        if (list->FieldByName(name).IsNull())
            throw DbError(list->FieldByName(name).FieldName + u" Alanı Doldurulması Zorunludur"_s +
                          QLatin1Char('\r') + u"Lütfen Kaydetmeden Önce Bu Alanı Doldurunuz"_s);
}

void TFStdDao::BtnPostClick()
{
    TDDSet *list = ListDataSet();
    if (list && list->IsEditing()) {
        try {
            if (list->Modified())
                list->Post();
            else
                list->Cancel(); // a record not typed into is not written by closing
        } catch (const DbError &e) {
            FSDM->ShowError(e.message() + u" : Form Kapanacaktır !"_s);
            list->Cancel();
        }
    }
    TFStdAdo::BtnPostClick();
}

bool TFStdDao::BtnKaydetClick()
{
    ZorunluAlanKontrol();
    TDDSet *list = ListDataSet();
    TDDSet *lines = LinesDataSet();
    if (list && list->Active() &&
        (list->IsEditing() || list->UpdatesPending() || (lines && lines->UpdatesPending()))) {
        QString reason;
        if (!StdFormRules::SaveHeadAndLines(*list, lines, &reason).isEmpty()) {
            // Refreshing the list here would throw away what the user typed.
            FSDM->ShowError(u"Kayıt yapılamadı, Tekrar Deneyiniz. Sebeb :"_s + reason);
            return false;
        }
    }
    finishSave();
    return true;
}

void TFStdDao::LOGOClick()
{
    TDDSet *list = ListDataSet();
    FSDM->ShowInfo(list ? list->CommandText : QString());
}

void TFStdDao::SBSilClick()
{
    ClearFilterRow();
}

void TFStdDao::RDBDEnter()
{
    TDDSet *list = ListDataSet();
    if (!list || !list->Active() || !RDBD->model())
        return;
    try {
        if (list->State() == DataSetState::Browse && !list->IsEmpty())
            list->Edit();
        if (list->IsEditing())
            list->Post();
    } catch (const DbError &e) {
        FSDM->ShowError(u"Önce Formu Doldurmalısınız. "_s + e.message());
        focusPreviousChild(); // lines typed now would have no record to belong to
        return;
    }
    if (!list->IsEmpty())
        list->Edit();
    BtnVazgec->hide();
}

void TFStdDao::setDateCondition()
{
    DateCondition =
        u" "_s + DateFieldName + u" = "_s + FSDM->Dialect().dateLiteral(dtpTarihFilter->date());
}

QString TFStdDao::layoutSetting(const QString &key, const QString &def) const
{
    // The setting reader's rule on the layout file itself (whatever the letter case of its
    // name): an empty value gives the default, which is written back.
    IniFile ini(LayoutFileName());
    ini.load();
    const QString value = ini.value(u"Genel"_s, key);
    if (!value.isEmpty())
        return value;
    ini.setValue(u"Genel"_s, key, def);
    ini.save();
    return def;
}

void TFStdDao::ListOpening()
{
    DateCondition.clear();
    {
        const QSignalBlocker block(dtpTarihFilter);
        dtpTarihFilter->setDate(QDate::currentDate());
    }
    TDDSet *list = ListDataSet();
    if (!list || list->Active())
        return;
    if (layoutSetting(u"Tarih Filitresi Aktif"_s, u"0"_s) != "1"_L1)
        return;
    pnlTarihFilter->show();
    cbTarihFilter->setChecked(true);
    dtpTarihFilter->setEnabled(true);
    DateFieldName = layoutSetting(u"Tablodaki Tarih Alaninin Adi"_s, u"TARIH"_s);
    setDateCondition();
}

void TFStdDao::LayoutRead(IniFile &ini)
{
    // Times of day are typed as hours and minutes; the other dates keep their day mask.
    const struct
    {
        GridView *grid;
        TDDSet *data;
    } grids[] = {{DBG, ListDataSet()}, {DBD, DetailDataSet()}, {RDBD, LinesDataSet()}};
    for (const auto &g : grids) {
        if (!g.grid || !g.data)
            continue;
        for (int i = 0; i < g.data->FieldCount(); ++i) {
            const TField &f = g.data->Fields(i);
            if (!isTimeOfDay(f) || g.grid->columnOfField(f.FieldName) < 0)
                continue;
            GridColumnStyle style = g.grid->columnStyle(f.FieldName);
            style.inputMask = u"00:00;_"_s; // every digit optional: an emptied cell is taken
            g.grid->setColumnStyle(f.FieldName, style);
        }
    }
    const QString on = ini.value(u"Genel"_s, u"Tarih Filitresi Aktif"_s, u"0"_s);
    ini.setValue(u"Genel"_s, u"Tarih Filitresi Aktif"_s, on);
    pnlTarihFilter->setVisible(on == "1"_L1);
    if (on != "1"_L1) {
        DateFieldName.clear();
        return;
    }
    DateFieldName = ini.value(u"Genel"_s, u"Tablodaki Tarih Alaninin Adi"_s, u"TARIH"_s);
    ini.setValue(u"Genel"_s, u"Tablodaki Tarih Alaninin Adi"_s, DateFieldName);
}

void TFStdDao::cbTarihFilterClick()
{
    dtpTarihFilter->setEnabled(cbTarihFilter->isChecked());
    if (!pnlTarihFilter->isHidden() && cbTarihFilter->isChecked())
        setDateCondition();
    else
        DateCondition.clear();
    if (DBG->model() && DBG->model()->columnCount() > 1) {
        try {
            RequeryList();
        } catch (const DbError &) {
            // The filter is only a convenience: a list that cannot be requeried stays as it was.
        }
    }
}

void TFStdDao::PCChange()
{
    TFStdAdo::PCChange();
    const int page = CurrentPage();
    if (page != m_lastPage)
        pnlTarihFilter->setVisible(page == 1);
    m_lastPage = page;
}

void TFStdDao::buildDaoPopup()
{
    auto action = [this](const char *name) {
        return PupM->findChild<QAction *>(QLatin1String(name));
    };
    // Items this family does not have.
    for (const char *name : {"KaytTarihesiLog1", "RaporTasarm1", "elefonRehberi1"})
        if (QAction *a = action(name)) {
            PupM->removeAction(a);
            delete a;
        }
    const struct
    {
        const char *name;
        const char *caption;
    } captions[] = {{"AlanlarListedenSe1", "Alanları Listeden Seç"},
                    {"ListeAlanlar1", "Kolon Dizayn Dosyasını Aç"},
                    {"ListeAlanlarnKaydet1", "Kolon Dizaynını Kaydet"},
                    {"HepsiniSe1", "Hepsini Seç"}};
    for (const auto &c : captions)
        if (QAction *a = action(c.name))
            a->setText(QString::fromUtf8(c.caption));

    // "Listeyi Yazdır" heads the menu and does nothing.
    auto *listPrint = new QAction(u"Listeyi Yazdır"_s, PupM);
    listPrint->setObjectName(u"ListeyiYazdr1"_s);
    const QList<QAction *> items = PupM->actions();
    PupM->insertAction(items.isEmpty() ? nullptr : items.first(), listPrint);

    // The address book stands where the phone book was, before the calculator.
    auto *book = new QAction(u"Adres ve Tel Rehberi"_s, PupM);
    book->setObjectName(u"AdresveTelRehberi1"_s);
    book->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F11));
    book->setEnabled(FormRegistry::instance().contains(u"TFRehber"_s));
    PupM->insertAction(action("HesapMakinesi1"), book);
    connectGuarded(book, &QAction::triggered, this, [] { FSDM->OpenForm(u"TFRehber"_s, 0, true); });
}

void TFStdDao::DetailReportClick()
{
    TDDSet *list = ListDataSet();
    TDDSet *detail = DetailDataSet();
    if (!detail || !detail->Active() || detail->IsEmpty())
        throw DbError(FSDM->Translate(u"Yazdırılacak Kayıt Yok ! "_s));
    const QString name = DetailTemplateName(u".Lst"_s);
    FSDM->EnsureListTemplateForGrid(DBD, name, Panel1->text() + u" Raporu"_s);
    if (FSDM->AskYesNoCancel(Panel1->text() + QLatin1Char(' ') +
                             FSDM->Translate(u"Yazdırılacaktır. Emin misiniz ? "_s)))
        FSDM->PrintTextReport(name, list, detail);
}

void TFStdDao::sblOGClick()
{
    if (objectName() == "FLog"_L1)
        return;
    KaytTarihesiLog1Click();
}

bool TFStdDao::MoveRecord(bool next)
{
    TDDSet *list = ListDataSet();
    if (CurrentPage() != 1 || !list || !list->Active() || list->IsEmpty())
        return false;
    next ? list->Next() : list->Prior();
    return true;
}

void TFStdDao::ApplyColumnChoice(const QStringList &chosen, int gridWidth)
{
    IniFile ini(LayoutFileName());
    ini.load();
    const QString section = u"Alanlar"_s;
    for (const QString &key : ini.keys(section))
        ini.removeKey(section, key);
    const int width = (gridWidth - 40) / qMax(1, int(chosen.size()));
    for (const QString &field : chosen)
        ini.setValue(section, field.toUpper(), field + QLatin1Char(',') + QString::number(width));
    ini.save();
    AlanlariOku();
}

QString TFStdDao::RecordReportName()
{
    if (!QDir(ProgramFolder::resolve(u"Tnm"_s)).exists() || !QFileInfo::exists(LayoutFileName()))
        return {};
    IniFile ini(LayoutFileName());
    ini.load();
    const QString section = u"Raporlar"_s;
    if (ini.keys(section).isEmpty()) {
        ini.setValue(section, objectName() + u" Formu"_s, objectName() + u".RPF"_s);
        ini.save();
    }
    const QString fallback = Name8() + u".RPF"_s;
    const QStringList keys = ini.keys(section);
    if (keys.size() < 2)
        return fallback;
    // Only a name chosen in the list is taken; closing the chooser otherwise prints the default.
    const auto &chooser = ListFormatHosts::recordReports().choose;
    const std::optional<QString> chosen = chooser ? chooser(keys) : std::nullopt;
    return chosen ? ini.value(section, *chosen) : fallback;
}

void TFStdDao::PrintRecClick()
{
    TDDSet *list = ListDataSet();
    if (!QDir(ProgramFolder::resolve(u"Tnm"_s)).exists() || !QFileInfo::exists(LayoutFileName()))
        return;
    FSDM->ListOutputKind = 0; // the screen
    const QString report = RecordReportName();
    if (!list || !list->Active() || list->IsEmpty())
        return;
    // From the list page the record printed is the one the grid shows as current.
    if (CurrentPage() == 0 && DBG->currentIndex().isValid())
        list->MoveTo(DBG->currentIndex().row());
    CreateRecordTemplate(list, Name8());
    if (!FSDM->AskYesNo(u"Kayıt Yazdırılacaktır. Emin misiniz ? "_s))
        return;
    if (report.contains("FRF"_L1, Qt::CaseInsensitive)) {
        FSDM->RunFastReport2(report, list);
        return;
    }
    // The second dataset: the lines while the record page has its line grid, else the detail.
    TDDSet *second = RDBD ? LinesDataSet() : DBD ? DetailDataSet() : nullptr;
    const bool wasOpen = second && second->Active();
    struct CloseAgain
    {
        TDDSet *ds;
        bool wasOpen;
        ~CloseAgain()
        {
            if (ds && !wasOpen && ds->Active())
                ds->Close();
        }
    } closeAgain{second, wasOpen};
    if (second && !wasOpen)
        second->Open();
    FSDM->PrintTextReport(report, list, second);
}

bool TFStdDao::enterInGrid(GridView *grid)
{
    grid->advanceByEnter();
    RecordNoShow();
    return true;
}

std::optional<bool> TFStdDao::daoKey(QKeyEvent *key, QWidget *w)
{
    if (key->key() == Qt::Key_F11 &&
        (key->modifiers() & ~Qt::KeypadModifier) == (Qt::ControlModifier | Qt::ShiftModifier)) {
        // The family's phone book is the address book of its popup item.
        if (auto *book = PupM->findChild<QAction *>(u"AdresveTelRehberi1"_s);
            book && book->isEnabled())
            book->trigger();
        return true;
    }
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return std::nullopt;
    GridView *grid = nullptr;
    for (QWidget *up = w; up && !grid; up = up->parentWidget())
        grid = qobject_cast<GridView *>(up);
    // A cell editor lies on the viewport; the filter cells lie on the header.
    const bool inEditor = grid && grid->viewport()->isAncestorOf(w);
    switch (key->key()) {
    case Qt::Key_Escape: {
        if (inEditor)
            return false; // the editor drops what was typed into the cell
        // Esc is the Cancel button of the page shown.
        QPushButton *cancel = CurrentPage() == 0   ? BtnPost
                              : CurrentPage() == 1 ? BtnVazgec
                                                   : nullptr;
        if (cancel && cancel->isVisible() && cancel->isEnabled())
            cancel->click();
        return true;
    }
    case Qt::Key_End:
    case Qt::Key_Home:
        // The grid's and the search box's own moves: the list has no keys of its own for them.
        if (w == DBG || w == EAra)
            return false;
        return std::nullopt;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (w != EAra && MoveRecord(key->key() == Qt::Key_PageDown))
            return true;
        return std::nullopt;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (w == EAra)
            return std::nullopt;
        if (auto *filter = qobject_cast<QLineEdit *>(w);
            filter && DBG->horizontalHeader()->isAncestorOf(w)) {
            DBG->applyFilterRow();
            RequeryList();
            if (filter->text().isEmpty())
                focusNextChild(); // an empty filter passes Enter on, as any other edit does
            return true;
        }
        if (grid && (w == grid || inEditor))
            return enterInGrid(grid);
        if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)) {
            RecordNoShow();
            return false; // a new line in the memo
        }
        return std::nullopt;
    default: return std::nullopt;
    }
}

bool TFStdDao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == RDBD && !m_linesHadFocus) {
        // Only the user's own move into the grid, not a page being shown or the window
        // getting the focus back.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if (why == Qt::MouseFocusReason || why == Qt::TabFocusReason ||
            why == Qt::BacktabFocusReason || why == Qt::ShortcutFocusReason)
            FSDM->RunShowingErrors([this] { RDBDEnter(); });
    }
    if (event->type() == QEvent::KeyPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == this && isActiveWindow()) {
            std::optional<bool> taken;
            if (!FSDM->RunShowingErrors(
                    [&] { taken = daoKey(static_cast<QKeyEvent *>(event), w); }))
                return true;
            if (taken)
                return *taken;
        }
    }
    return TFStdAdo::eventFilter(watched, event);
}
