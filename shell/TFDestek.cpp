#include "TFDestek.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFDestek::TFDestek(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDestek"));
    setWindowTitle(QStringLiteral("Tanıtım ve Destek"));
    setWindowFlags(Qt::Window);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QCoreApplication::applicationName(), this);
    title->setObjectName(QStringLiteral("LBaslik"));
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.6);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    auto *text = new QLabel(QStringLiteral("Sarvona Bilgi Yönetim Sistemi"), this);
    text->setObjectName(QStringLiteral("LMetin"));
    text->setAlignment(Qt::AlignCenter);
    auto *close = new QPushButton(QStringLiteral("&Kapat"), this);
    close->setObjectName(QStringLiteral("BtnKapat"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addWidget(close, 0, Qt::AlignCenter);
}
