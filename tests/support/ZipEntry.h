#pragma once
// One entry of a zip archive (an xlsx workbook's part), read whole; empty when the archive or
// the entry is missing.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <zip.h>

inline QByteArray zipEntry(const QString &archive, const char *name)
{
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray text;
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) == 0) {
        zip_file_t *f = zip_fopen(zip, name, 0);
        text.resize(qsizetype(st.size));
        zip_fread(f, text.data(), st.size);
        zip_fclose(f);
    }
    zip_close(zip);
    return text;
}
