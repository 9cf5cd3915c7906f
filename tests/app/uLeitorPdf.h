#pragma once
// Reads a PDF back the way a reader's program does: poppler's pdftotext gives
// every page's words with their boxes (in points, origin top-left).
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QFile>
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

struct TPalavraPdf {
    QString Texto;
    QRectF Caixa;
};

struct TPaginaPdf {
    QSizeF Tamanho;
    QList<TPalavraPdf> Palavras;

    // The words in reading order, lines joined by "\n" (a line: words whose
    // vertical centres lie within half a line of each other).
    QStringList Linhas() const
    {
        QList<TPalavraPdf> p = Palavras;
        std::stable_sort(p.begin(), p.end(), [](const TPalavraPdf& a, const TPalavraPdf& b) {
            return a.Caixa.center().y() < b.Caixa.center().y();
        });
        QList<QList<TPalavraPdf>> linhas;
        for (const TPalavraPdf& w : p) {
            if (!linhas.isEmpty()) {
                const TPalavraPdf& ref = linhas.last().first();
                if (std::abs(w.Caixa.center().y() - ref.Caixa.center().y()) < ref.Caixa.height() / 2) {
                    linhas.last() << w;
                    continue;
                }
            }
            linhas.append(QList<TPalavraPdf>{w});
        }
        QStringList textos;
        for (QList<TPalavraPdf>& l : linhas) {
            std::stable_sort(l.begin(), l.end(),
                             [](const TPalavraPdf& a, const TPalavraPdf& b) { return a.Caixa.left() < b.Caixa.left(); });
            QStringList ws;
            for (const TPalavraPdf& w : l)
                ws << w.Texto;
            textos << ws.join(u' ');
        }
        return textos;
    }
    QString Texto() const { return Linhas().join(u'\n'); }
    // The words equal to `texto`.
    QList<TPalavraPdf> Achar(const QString& texto) const
    {
        QList<TPalavraPdf> achadas;
        for (const TPalavraPdf& w : Palavras)
            if (w.Texto == texto)
                achadas << w;
        return achadas;
    }
};

// The pages of a PDF; an empty list (with a test failure) when poppler cannot read it.
inline QList<TPaginaPdf> LerPdf(const QByteArray& pdf)
{
    QList<TPaginaPdf> paginas;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("r.pdf"));
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) {
            ADD_FAILURE() << "PDF não gravado";
            return paginas;
        }
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), arquivo, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext falhou (instale poppler-utils): " << p.readAllStandardError().toStdString();
        return paginas;
    }
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression rePagina(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">(.*?)</page>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression rePalavra(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*?)</word>"));
    for (auto mp = rePagina.globalMatch(html); mp.hasNext();) {
        const auto m = mp.next();
        TPaginaPdf pagina;
        pagina.Tamanho = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
        for (auto mw = rePalavra.globalMatch(m.captured(3)); mw.hasNext();) {
            const auto w = mw.next();
            QString texto = w.captured(5);
            texto.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
            texto.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
            texto.replace(QLatin1String("&amp;"), QLatin1String("&"));
            // Ligatures ("ﬁ") read as their letters, as a reader copies them.
            pagina.Palavras << TPalavraPdf{texto.normalized(QString::NormalizationForm_KC),
                                           QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                                  QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))};
        }
        paginas << pagina;
    }
    return paginas;
}
