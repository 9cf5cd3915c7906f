#pragma once
// Reads the data files back the way a spreadsheet program does: the CSV split
// into records and fields, the spreadsheet's rows with each cell's type.
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

// The records of a CSV file as a spreadsheet program splits them: ";" between
// fields, quoted fields may hold line breaks and doubled quotes.
inline QList<QStringList> LerCsv(const QString& texto)
{
    QList<QStringList> registros{{}};
    QString campo;
    bool aspas = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (aspas) {
            if (c == u'"' && i + 1 < texto.size() && texto[i + 1] == u'"')
                campo += texto[++i];
            else if (c == u'"')
                aspas = false;
            else
                campo += c;
        } else if (c == u'"') {
            aspas = true;
        } else if (c == u';') {
            registros.last() << campo;
            campo.clear();
        } else if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') {
            registros.last() << campo;
            campo.clear();
            registros.append(QStringList());
            ++i;
        } else {
            campo += c;
        }
    }
    if (registros.last().isEmpty() && campo.isEmpty())
        registros.removeLast();
    return registros;
}

// One cell of the spreadsheet: its text and its type ("Number", "String",
// "DateTime", "Boolean").
struct TCelulaPlanilha {
    QString Texto;
    QString Tipo;
};

// Rows of the spreadsheet with their cells' types; empty when the XML does not parse.
inline QList<QList<TCelulaPlanilha>> LerPlanilhaTipada(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&f);
    QList<QList<TCelulaPlanilha>> linhas;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Row") {
            linhas.append(QList<TCelulaPlanilha>());
        } else if (xml.isStartElement() && xml.name() == u"Data") {
            const QString tipo = xml.attributes().value(QStringLiteral("ss:Type")).toString();
            linhas.last() << TCelulaPlanilha{xml.readElementText(), tipo};
        }
    }
    return xml.hasError() ? QList<QList<TCelulaPlanilha>>{} : linhas;
}

// Rows of the spreadsheet as the spreadsheet program reads them.
inline QList<QStringList> LerPlanilha(const QString& arquivo)
{
    QList<QStringList> textos;
    for (const QList<TCelulaPlanilha>& linha : LerPlanilhaTipada(arquivo)) {
        textos.append(QStringList());
        for (const TCelulaPlanilha& c : linha)
            textos.last() << c.Texto;
    }
    return textos;
}
