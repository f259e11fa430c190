/*
 * Asks what to do with a report through four buttons, each closing the dialog with its own result
 * code, which the caller reads from the modal call.
 */
#include "TFRSor.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFRSor::TFRSor(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FRSor"_s);
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    const auto button = [&](const QString &name, const QString &caption, int result) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    BtnGoster = button(u"BtnGoster"_s, u"Raporu Ekranda &Göster"_s, Show);
    BtnVazgec = button(u"BtnVazgec"_s, u"&Vazgeç"_s, Cancel);
    BtnDizayn = button(u"BtnDizayn"_s, u"&Dizayn Et"_s, Design);
    BtnYazdir = button(u"BtnYazdir"_s, u"&Yazdır"_s, Print);
    BtnGoster->setDefault(true);
    BtnGoster->setFocus();
    // A fixed border, centred on the screen.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The size must be settled before the move, since the offset is half of it. On an available
    // area of 1920 by 1040 at the origin, a 200 by 160 dialog goes to 860, 440.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}
