/*
 * Asks what to do with a report: show, cancel, design or print. Each button closes the dialog with
 * its own result code, which is all the caller gets back.
 */
#include "TFRSor.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TFRSor::TFRSor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRSor"));
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    const auto button = [&](const QString &name, const QString &caption, int result) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        layout->addWidget(b);
        // The code is captured by value because the click comes long after this helper has
        // returned.
        connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    BtnGoster = button(QStringLiteral("BtnGoster"), QStringLiteral("Raporu Ekranda &Göster"), Show);
    BtnVazgec = button(QStringLiteral("BtnVazgec"), QStringLiteral("&Vazgeç"), Cancel);
    BtnDizayn = button(QStringLiteral("BtnDizayn"), QStringLiteral("&Dizayn Et"), Design);
    BtnYazdir = button(QStringLiteral("BtnYazdir"), QStringLiteral("&Yazdır"), Print);
    BtnGoster->setDefault(true);
    BtnGoster->setFocus();
    // A fixed border, centred on the screen.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The size must be settled before centring, since rect() is used for the offset: a screen
        // centre of 960,520 and a window centre of 100,80 put the corner at 860,440.
        adjustSize();
        move(screen->availableGeometry().center() - rect().center());
    }
}
