// Program starters (the text editor, the calculator, documents in their application), the
// file copy and the record copy of the file-database upgrade.
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "TFSDM.h"
#include "fs/ProgramFolder.h"

using namespace Qt::StringLiterals;

namespace {

// Hands documents to programs outside this one, copies files in blocks and copies a dataset record
// field by field. File names go through localPath before use, so callers may pass the stored
// backslash form. The editor and calculator commands are settings with a default for each
// platform, and both start through startProgram. Failures are shown to the user; the record copy
// can also pass its error on when the user wants to stop.
const QString kProgramsSection = u"Programlar"_s;

QString defaultEditor()
{
#ifdef Q_OS_WIN
    return u"notepad.exe"_s;
#else
    return u"xdg-open"_s;
#endif
}

QString defaultCalculator()
{
#ifdef Q_OS_WIN
    return u"calc.exe"_s;
#else
    return u"gnome-calculator"_s;
#endif
}

// A path as the system writes it ("Tsr\X.Rpf", absolute or relative to the program folder)
// made a real path of this workstation.
QString localPath(const QString &file)
{
    QString path = file;
    // Done before the path is examined: outside Windows a backslash is an ordinary character, and
    // Qt would take "Tsr\X.Rpf" for a single name.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).isRelative())
        return ProgramFolder::resolve(path);
    const QString root = ProgramFolder::root() + QLatin1Char('/');
    // An absolute path inside the program folder is cut back to its relative part, so it is
    // resolved like a relative one. The root carries its closing slash, so a neighbour such as
    // /opt/prog2 does not match /opt/prog.
    if (path.startsWith(root))
        return ProgramFolder::resolve(path.mid(root.size()));
    return path;
}

// The setting is taken whole as the program's name; arguments typed behind it are not split off.
// True means the program was started, and nothing waits for it to end.
bool startProgram(TFSDM &sdm, const QString &program, const QStringList &arguments)
{
    if (!program.trimmed().isEmpty() && QProcess::startDetached(program.trimmed(), arguments))
        return true;
    sdm.ShowInfo(u"Program çalıştırılamadı : "_s + program);
    return false;
}

bool isUpgradeCounterTable(const QString &table)
{
    static const QStringList tables = {u"EXTENS"_s,  u"LOG"_s,   u"RC"_s,       u"SANTRAL"_s,
                                       u"SANTARV"_s, u"MESAJ"_s, u"FOLYOARV"_s, u"FOLYOISL"_s};
    // Brackets and case do not matter: " [log] " becomes LOG and is found.
    QString name = table.trimmed().toUpper();
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return tables.contains(name);
}

} // namespace

void TFSDM::OpenInNotepad(const QString &file)
{
    const QString editor = GetSetting(kProgramsSection, u"Metin Editörü"_s, defaultEditor());
    startProgram(*this, editor, {localPath(file)});
}

void TFSDM::RunCalculator()
{
    startProgram(*this, GetSetting(kProgramsSection, u"Hesap Makinesi"_s, defaultCalculator()), {});
}

bool TFSDM::OpenDocument(const QString &pathOrUrl)
{
    QUrl url(pathOrUrl);
    // A scheme of one letter is a Windows drive, not a URL.
    if (url.scheme().size() < 2)
        url = QUrl::fromLocalFile(localPath(pathOrUrl));
    // True means that the desktop accepted the request, not that the document is on the screen.
    if (QDesktopServices::openUrl(url))
        return true;
    ShowInfo(u"Dosya açılamadı : "_s + pathOrUrl);
    return false;
}

void TFSDM::CopyFileStream(const QString &source, const QString &destination)
{
    QFile in(localPath(source));
    QFile out(localPath(destination));
    if (!in.open(QIODevice::ReadOnly)) {
        ShowInfo(in.fileName() + u" : "_s + in.errorString());
        return;
    }
    // The target is truncated just after the source has opened, so a missing source leaves an
    // existing target alone.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ShowInfo(out.fileName() + u" : "_s + out.errorString());
        return;
    }
    while (!in.atEnd()) {
        // Blocks are 65,536 bytes: a file of 150,000 bytes goes over as two full blocks and one of
        // 18,928.
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            ShowInfo(in.fileName() + u" : "_s + in.errorString());
            return;
        }
        if (out.write(block) != block.size()) {
            ShowInfo(out.fileName() + u" : "_s + out.errorString());
            return;
        }
    }
}

// Appends the source's current record to the destination, matching fields by name. Fields the
// destination lacks are passed over.
void TFSDM::CopyRecordForUpgrade(TDDSet &source, TDDSet &destination)
{
    // Copying towards the server kind moves date-times before 1900 two days later, where
    // the day counts of the two kinds differ.
    const bool toServer =
        GetSetting(u"Versiyon Upgrade"_s, u"SQL2000 e aktarim"_s, u"0"_s) != "0"_L1;
    try {
        destination.Append();
        for (int i = 0; i < source.FieldCount(); ++i) {
            const TField &from = source.Fields(i);
            // A null is not copied, so the new record keeps whatever Append put in that field.
            // Auto-increment fields further down are left for the database to number.
            if (from.Kind != FieldKind::Data || from.IsNull())
                continue;
            TField *to = destination.FindField(from.FieldName);
            if (!to || to->Kind != FieldKind::Data || to->IsAutoInc())
                continue;
            QVariant value = from.Value();
            if (toServer) {
                // The file kind counts from 30.12.1899 and the server kind from 01.01.1900. So
                // 30.12.1899 becomes 01.01.1900, while 01.01.1900 itself stays.
                const QDate firstDay(1900, 1, 1);
                if (value.typeId() == QMetaType::QDateTime && value.toDateTime().date() < firstDay)
                    value = value.toDateTime().addDays(2);
                else if (value.typeId() == QMetaType::QDate && value.toDate() < firstDay)
                    value = value.toDate().addDays(2);
            }
            to->SetValue(value);
        }
        if (toServer && isUpgradeCounterTable(destination.TableNameFind()))
            if (TField *counter = destination.FindField(u"COUNTER"_s))
                counter->SetValue(0);
        // COUNTER has to be zeroed after the field loop and before this, or the copied number
        // would be stored.
        destination.Post();
    } catch (const DbError &e) {
        // Yes ends the copy by throwing the error on to the caller; otherwise this one record is
        // skipped and the method returns normally.
        if (AskYesNoCancel(e.message() + Translate(u" Islem Iptal Edilsin mi ?"_s)))
            throw;
        // The half-filled record is dropped so the destination is ready for the next Append.
        if (destination.State() == DataSetState::Insert ||
            destination.State() == DataSetState::Edit)
            destination.Cancel();
        ShowInfo(u"Kopyalama Yapilamadi; Kayit Atlandi"_s);
    }
}
