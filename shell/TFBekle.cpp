/*
 * Stacks an icon, a fixed text and a message label in a borderless window, then translates and
 * centres it whenever the program shows it.
 */
#include "TFBekle.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "ShellHooks.h"

using namespace Qt::StringLiterals;

TFBekle::TFBekle(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FBekle"_s);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Label1 = new QLabel(u"Günlük Detay Listesi Oluşturuluyor...."_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setAlignment(Qt::AlignCenter);
    LMsg = new QLabel(u"..."_s, this);
    LMsg->setObjectName(u"LMsg"_s);
    LMsg->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image1);
    layout->addWidget(Label1);
    layout->addWidget(LMsg);
    resize(360, 160);
}

void TFBekle::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimized window;
    // the window then stays where it is.
    if (event->spontaneous())
        return;
    translateShellForm(this);
    // Subtracting the window's own centre turns the screen's centre into a top-left corner: at 360
    // by 160 that is 179 and 79 pixels.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}
