// Program starters (the text editor, the calculator, documents in their application), the
// file copy and the record copy of the file-database upgrade.
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "TFSDM.h"
#include "fs/ProgramFolder.h"

namespace {

const QString kProgramsSection = QStringLiteral("Programlar");

QString defaultEditor()
{
#ifdef Q_OS_WIN
    return QStringLiteral("notepad.exe");
#else
    return QStringLiteral("xdg-open");
#endif
}

QString defaultCalculator()
{
#ifdef Q_OS_WIN
    return QStringLiteral("calc.exe");
#else
    return QStringLiteral("gnome-calculator");
#endif
}

// A path as the system writes it ("Tsr\X.Rpf", absolute or relative to the program folder)
// made a real path of this workstation.
QString localPath(const QString &file)
{
    QString path = file;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(path).isRelative())
        return ProgramFolder::resolve(path);
    const QString root = ProgramFolder::root() + QLatin1Char('/');
    if (path.startsWith(root))
        return ProgramFolder::resolve(path.mid(root.size()));
    return path;
}

bool startProgram(TFSDM &sdm, const QString &program, const QStringList &arguments)
{
    if (!program.trimmed().isEmpty() && QProcess::startDetached(program.trimmed(), arguments))
        return true;
    sdm.ShowInfo(QStringLiteral("Program çalıştırılamadı : ") + program);
    return false;
}

bool isUpgradeCounterTable(const QString &table)
{
    static const QStringList tables = {QStringLiteral("EXTENS"), QStringLiteral("LOG"),
                                       QStringLiteral("RC"), QStringLiteral("SANTRAL"),
                                       QStringLiteral("SANTARV"), QStringLiteral("MESAJ"),
                                       QStringLiteral("FOLYOARV"), QStringLiteral("FOLYOISL")};
    QString name = table.trimmed().toUpper();
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return tables.contains(name);
}

} // namespace

void TFSDM::OpenInNotepad(const QString &file)
{
    const QString editor = GetSetting(kProgramsSection, QStringLiteral("Metin Editörü"), defaultEditor());
    startProgram(*this, editor, {localPath(file)});
}

void TFSDM::RunCalculator()
{
    startProgram(*this, GetSetting(kProgramsSection, QStringLiteral("Hesap Makinesi"), defaultCalculator()), {});
}

bool TFSDM::OpenDocument(const QString &pathOrUrl)
{
    QUrl url(pathOrUrl);
    // A scheme of one letter is a Windows drive, not a URL.
    if (url.scheme().size() < 2)
        url = QUrl::fromLocalFile(localPath(pathOrUrl));
    if (QDesktopServices::openUrl(url))
        return true;
    ShowInfo(QStringLiteral("Dosya açılamadı : ") + pathOrUrl);
    return false;
}

void TFSDM::CopyFileStream(const QString &source, const QString &destination)
{
    QFile in(localPath(source));
    QFile out(localPath(destination));
    if (!in.open(QIODevice::ReadOnly)) {
        ShowInfo(in.fileName() + QStringLiteral(" : ") + in.errorString());
        return;
    }
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ShowInfo(out.fileName() + QStringLiteral(" : ") + out.errorString());
        return;
    }
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            ShowInfo(in.fileName() + QStringLiteral(" : ") + in.errorString());
            return;
        }
        if (out.write(block) != block.size()) {
            ShowInfo(out.fileName() + QStringLiteral(" : ") + out.errorString());
            return;
        }
    }
}

void TFSDM::CopyRecordForUpgrade(TDDSet &source, TDDSet &destination)
{
    // Copying towards the server kind moves date-times before 1900 two days later, where
    // the day counts of the two kinds differ.
    const bool toServer = GetSetting(QStringLiteral("Versiyon Upgrade"), QStringLiteral("SQL2000 e aktarim"),
                                     QStringLiteral("0"))
                          != QLatin1String("0");
    try {
        destination.Append();
        for (int i = 0; i < source.FieldCount(); ++i) {
            const TField &from = source.Fields(i);
            if (from.Kind != FieldKind::Data || from.IsNull())
                continue;
            TField *to = destination.FindField(from.FieldName);
            if (!to || to->Kind != FieldKind::Data || to->IsAutoInc())
                continue;
            QVariant value = from.Value();
            if (toServer) {
                const QDate firstDay(1900, 1, 1);
                if (value.typeId() == QMetaType::QDateTime && value.toDateTime().date() < firstDay)
                    value = value.toDateTime().addDays(2);
                else if (value.typeId() == QMetaType::QDate && value.toDate() < firstDay)
                    value = value.toDate().addDays(2);
            }
            to->SetValue(value);
        }
        if (toServer && isUpgradeCounterTable(destination.TableNameFind()))
            if (TField *counter = destination.FindField(QStringLiteral("COUNTER")))
                counter->SetValue(0);
        destination.Post();
    } catch (const DbError &e) {
        if (AskYesNoCancel(e.message() + Translate(QStringLiteral(" Islem Iptal Edilsin mi ?"))))
            throw;
        if (destination.State() == DataSetState::Insert || destination.State() == DataSetState::Edit)
            destination.Cancel();
        ShowInfo(QStringLiteral("Kopyalama Yapilamadi; Kayit Atlandi"));
    }
}
