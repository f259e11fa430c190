#include "PromptService.h"

#include <QDialog>
#include <QPointer>

namespace {

// Stands in while no service is installed: nothing is shown, every box gets the button that
// does no harm (Ok for a message, No for a question, Cancel where there is one), every input
// and file choice is cancelled.
class DefaultPromptService final : public PromptService
{
public:
    Answer box(BoxKind kind, const QString &, const QString &) override
    {
        switch (kind) {
        case BoxKind::YesNo: return Answer::No;
        case BoxKind::YesNoCancel: return Answer::Cancel;
        case BoxKind::Info:
        case BoxKind::Warning:
        case BoxKind::Error: break;
        }
        return Answer::Ok;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &, bool) override
    {
        return std::nullopt;
    }
    QString chooseFile(FileKind, const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    void windowShown(QWidget *, bool, int) override {}
    void windowClosed(QWidget *, int) override {}
    void statusText(int, const QString &) override {}
};

DefaultPromptService &defaultService()
{
    static DefaultPromptService service;
    return service;
}

PromptService *installed = nullptr;

} // namespace

PromptService &PromptService::current()
{
    return installed ? *installed : defaultService();
}

void PromptService::install(PromptService *service)
{
    installed = service;
}

int PromptService::execReported(QDialog *dialog)
{
    const QPointer<QDialog> guard(dialog);
    current().windowShown(dialog, true, 0);
    const int result = dialog->exec();
    if (guard)
        current().windowClosed(dialog, result);
    return result;
}
