/*
 * Stacks three widgets in one separate window: the application name as a large heading, a line of
 * text and a button that closes the dialog. All are children of the dialog, so Qt deletes them
 * with it.
 */
#include "TFDestek.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFDestek::TFDestek(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"FDestek"_s);
    setWindowTitle(u"Tanıtım ve Destek"_s);
    setWindowFlags(Qt::Window);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QCoreApplication::applicationName(), this);
    title->setObjectName(u"LBaslik"_s);
    QFont font = title->font();
    font.setBold(true);
    // Scaled from the inherited size, so the heading follows the desktop font: a 10 point default
    // gives 16.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(u"Sarvona Bilgi Yönetim Sistemi"_s, this);
    text->setObjectName(u"LMetin"_s);
    text->setAlignment(Qt::AlignCenter);
    auto *close = new QPushButton(u"&Kapat"_s, this);
    close->setObjectName(u"BtnKapat"_s);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignCenter);
}
