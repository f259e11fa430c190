/*
 * Connects the shared data module to the shell's windows by storing functions in its hooks, and
 * holds the optional translator for windows shown to users of other languages.
 */
#include "ShellHooks.h"

#include <memory>

#include "TFDBSec.h"
#include "TFSDM.h"
#include "forms/FormShowing.h"
#include "translation/FormTranslation.h"

using namespace Qt::StringLiterals;

std::function<void(QWidget *window)> ShellFormTranslator;

void translateShellForm(QWidget *window)
{
    if (ShellFormTranslator && FSDM && FSDM->UiNotTurkish)
        ShellFormTranslator(window);
}

QString showDatabaseList(SqlConnection &server, const QString &statement, const QString &caption)
{
    auto list = std::make_unique<TFDBSec>();
    list->setObjectName(Forms::FormNameOf(u"TFDBSec"_s));
    if (!caption.isEmpty())
        list->setWindowTitle(caption);
    list->Load(server, statement);
    Forms::ExecForm(list.get(), 0);
    // The name is copied into the result before list is destroyed.
    return list->SelectedDatabase;
}

void installShellHooks(TFSDM &sdm)
{
    FormTranslation::install(sdm);
    sdm.ShowDatabaseChooser = [](TFSDM &module) {
        module.ShowModalForm(u"TFDYSec"_s, 0);
        // The answer is the module's state after the dialog, not how the dialog was closed.
        return module.DatabaseAvailable;
    };
    sdm.ShowDatabaseList = showDatabaseList;
}
