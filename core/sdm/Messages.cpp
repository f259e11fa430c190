// Message boxes and questions with the application title, translated through LANG for
// users whose language is not Turkish; the status-bar writer and the SQL wait cursor.
#include "TFSDM.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>

#include "db/DbError.h"
#include "ui/PromptService.h"

using namespace Qt::StringLiterals;

// Puts messages and questions to the user through the current PromptService, under the application
// name. Message texts and yes/no questions go through Translate first when the interface language
// is not Turkish. Translate keeps its sentences in the LANG table: an unknown one is stored there,
// and one still untranslated is asked of the user. It shares the qLang dataset and the DB
// connection with the rest of the module, so it needs an open database to do more than return the
// text.
QString TFSDM::ApplicationTitle()
{
    return QCoreApplication::applicationName();
}

void TFSDM::box(int kind, const QString &text, bool translate)
{
    const QString shown = translate && UiNotTurkish ? Translate(text) : text;
    PromptService::current().box(static_cast<PromptService::BoxKind>(kind), ApplicationTitle(),
                                 shown);
}

void TFSDM::ShowInfo(const QString &text)
{
    box(int(PromptService::BoxKind::Info), text, true);
}
void TFSDM::ShowWarning(const QString &text)
{
    box(int(PromptService::BoxKind::Warning), text, true);
}
void TFSDM::ShowError(const QString &text)
{
    box(int(PromptService::BoxKind::Error), text, true);
}

bool TFSDM::RunShowingErrors(const std::function<void()> &action)
{
    // An OperationAborted is swallowed without a box, and the caller just gets false. DbError has
    // its own branch so that its message is shown as it stands, without the conversion from the
    // local 8-bit encoding that what() needs.
    try {
        action();
        return true;
    } catch (const OperationAborted &) {
    } catch (const DbError &e) {
        ShowError(e.message());
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool TFSDM::AskYesNo(const QString &question)
{
    const bool translate = !UiLanguage.isEmpty() && UiLanguage != "TURKISH"_L1;
    const QString text = translate ? Translate(question) : question;
    return PromptService::current().box(PromptService::BoxKind::YesNo, ApplicationTitle(), text) ==
           PromptService::Answer::Yes;
}

// No and Cancel both come back as false, so a caller cannot tell them apart. The question is shown
// as given, without translation.
bool TFSDM::AskYesNoCancel(const QString &question)
{
    return PromptService::current().box(PromptService::BoxKind::YesNoCancel, ApplicationTitle(),
                                        question) == PromptService::Answer::Yes;
}

QString TFSDM::Translate(const QString &text)
{
    if (UiLanguage.isEmpty() || UiLanguage == "TURKISH"_L1)
        return text;
    QString result = text;
    qLang.Close();
    qLang.SetConnection(&DB);
    qLang.CommandText = u"SELECT * FROM LANG WHERE LANG="_s + SqlQuote(UiLanguage) +
                        u" AND SENTENCE="_s + SqlQuote(text);
    try {
        qLang.Open();
        if (qLang.IsEmpty()) {
            // A new sentence is stored as its own translation. The next time it is shown, the
            // equality test below finds it untranslated and asks the user for one.
            DB.exec(u"INSERT INTO LANG VALUES ("_s + SqlQuote(UiLanguage) + QLatin1Char(',') +
                    SqlQuote(text) + QLatin1Char(',') + SqlQuote(text) + QLatin1Char(')'));
        } else {
            result = qLang.FieldByName(u"TRANSLATION"_s).AsString();
            if (result == text) {
                const auto answer = PromptService::current().input(
                    u"Please Enter "_s + UiLanguage + u" Translation :"_s, text, text, false);
                if (answer && *answer != text) {
                    DB.exec(u"UPDATE LANG SET TRANSLATION="_s + SqlQuote(*answer) +
                            u" WHERE LANG="_s + SqlQuote(UiLanguage) + u" AND SENTENCE="_s +
                            SqlQuote(text));
                    result = *answer;
                }
            }
        }
    } catch (const DbError &e) {
        // The box is called directly: ShowInfo would translate the message, and a failing database
        // would lead back here again and again.
        PromptService::current().box(PromptService::BoxKind::Info, ApplicationTitle(), e.message());
        result = text;
    }
    qLang.Close();
    return result;
}

void TFSDM::ShowStatusText(const QString &text, int panel)
{
    PromptService::current().statusText(panel, text);
}

void TFSDM::BeginWaitCursor()
{
    // Without a QApplication there is no cursor to set. Override cursors stack, so each begin
    // needs its own end.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void TFSDM::EndWaitCursor()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}
