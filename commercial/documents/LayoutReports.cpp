/*
 * Decides which report a form prints with from its layout file, and writes the default entry into
 * a section that has none. Choose gets the file from LayoutPath, stops with layoutFound still
 * false when the folder (or a required file) is not there, and opens the chooser dialog only when
 * the section has two or more entries.
 */
#include "LayoutReports.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <memory>

#include "forms/FormRegistry.h"
#include "forms/FormShowing.h"
#include "fs/ProgramFolder.h"
#include "text/IniFile.h"

using namespace Qt::StringLiterals;

namespace LayoutReports {

QString LayoutPath(const QString &formName)
{
    // Forms whose names agree in the first 8 characters share one file: TFFATURALIST and TFFATURAX
    // both lead to TFFATURA.tnm.
    return ProgramFolder::resolve(u"Tnm"_s) + u"/"_s + formName.left(8) + u".tnm"_s;
}

Choice Choose(const QString &formName, const QString &section, const QString &defaultKey,
              const QString &defaultReport, bool fileRequired)
{
    Choice c;
    const QString path = LayoutPath(formName);
    if (!QDir(ProgramFolder::resolve(u"Tnm"_s)).exists() ||
        (fileRequired && !QFileInfo::exists(path)))
        return c;
    c.layoutFound = true;
    IniFile ini(path);
    // Read first: written unread, the file would keep only the default entry.
    ini.load();
    if (ini.keys(section).isEmpty()) {
        ini.setValue(section, defaultKey, defaultReport);
        ini.save();
    }
    // Read again, so that an entry just written above is counted too.
    const QStringList entries = ini.keys(section);
    if (entries.size() < 2) {
        c.report = defaultReport;
        return c;
    }
    // The report chooser lists the entries; only its "chosen" result takes one.
    std::unique_ptr<QDialog> chooser(FormRegistry::instance().create(u"TFRPFSec"_s));
    if (auto *list = chooser ? chooser->findChild<QListWidget *>(u"LB"_s) : nullptr) {
        list->addItems(entries);
        list->setCurrentRow(0);
        if (Forms::ExecForm(chooser.get()) == 11 && list->currentItem())
            c.report = ini.value(section, list->currentItem()->text(), defaultReport);
    }
    return c;
}

} // namespace LayoutReports
