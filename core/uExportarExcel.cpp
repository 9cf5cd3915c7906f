#include "core/uExportarExcel.h"

#include "core/uDestinoGravacao.h"
#include "core/uErro.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <QTime>
#include <cmath>

namespace {

// Selection and action columns of the grids: never exported.
bool ColunaExportada(const TFieldDef& campo)
{
    static const QStringList kExcluidas = {QStringLiteral("Ativo"), QStringLiteral("Excluir"),
                                           QStringLiteral("Remover")};
    return campo.Visible && !kExcluidas.contains(campo.Name, Qt::CaseSensitive);
}

bool CaractereXmlValido(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// XML escaping of a cell text or an attribute value. Line breaks are written
// as character references so that they survive the reading; characters XML
// cannot carry at all (control characters, lone surrogates) are left out, so
// the file stays well-formed whatever a column holds.
QString Escapar(const QString& texto, bool atributo = false)
{
    QString r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto[i];
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            r += c;
            r += texto[++i];
            continue;
        }
        if (c.isSurrogate() || !CaractereXmlValido(c.unicode()))
            continue;
        switch (c.unicode()) {
        case u'&':
            r += QStringLiteral("&amp;");
            break;
        case u'<':
            r += QStringLiteral("&lt;");
            break;
        case u'>':
            r += QStringLiteral("&gt;");
            break;
        case u'"':
            r += atributo ? QStringLiteral("&quot;") : QStringLiteral("\"");
            break;
        case u'\r':
            r += QStringLiteral("&#13;");
            break;
        case u'\n':
            r += QStringLiteral("&#10;");
            break;
        case u'\t':
            r += atributo ? QStringLiteral("&#9;") : QStringLiteral("\t");
            break;
        default:
            r += c;
        }
    }
    return r;
}

QString Celula(const QString& estilo, const QString& tipo, const QString& valor)
{
    const QString abertura = estilo.isEmpty()
        ? QStringLiteral("<ss:Cell>")
        : QStringLiteral("<ss:Cell ss:StyleID=\"%1\">").arg(estilo);
    return abertura + QStringLiteral("<ss:Data ss:Type=\"%1\">").arg(tipo) + Escapar(valor)
        + QStringLiteral("</ss:Data></ss:Cell>");
}

QString CelulaVazia()
{
    return QStringLiteral("<ss:Cell/>");
}

// Shortest text that reads back as the same number, with a decimal point.
QString TextoDecimal(double v)
{
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

QDateTime ComoDataHora(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QString CelulaDoValor(const TFieldDef& campo, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return CelulaVazia();
    switch (campo.DataType) {
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint: {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? Celula(QStringLiteral("Numero"), QStringLiteral("Number"), QString::number(n))
                  : Celula(QString(), QStringLiteral("String"), v.toString());
    }
    case TFieldType::ftFloat: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return CelulaVazia();
        return Celula(QStringLiteral("Numero"), QStringLiteral("Number"), TextoDecimal(d));
    }
    case TFieldType::ftBoolean:
        // A number 1 / 0: LibreOffice opens a cell typed Boolean empty, and a
        // number still sums the ticked rows.
        return Celula(QStringLiteral("Numero"), QStringLiteral("Number"), v.toBool() ? QStringLiteral("1") : QStringLiteral("0"));
    case TFieldType::ftDate: {
        const QDate d = ComoDataHora(v).date();
        if (!d.isValid())
            return CelulaVazia();
        return Celula(QStringLiteral("Data"), QStringLiteral("DateTime"), d.toString(QStringLiteral("yyyy-MM-dd")));
    }
    case TFieldType::ftDateTime: {
        const QDateTime dh = ComoDataHora(v);
        if (!dh.isValid())
            return CelulaVazia();
        return Celula(QStringLiteral("Data"), QStringLiteral("DateTime"),
                      dh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    }
    case TFieldType::ftTime: {
        const QTime h = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        if (!h.isValid())
            return CelulaVazia();
        // A time of day alone sits on the spreadsheet's day zero.
        return Celula(QStringLiteral("Hora"), QStringLiteral("DateTime"),
                      QStringLiteral("1899-12-31T") + h.toString(QStringLiteral("HH:mm:ss.zzz")));
    }
    case TFieldType::ftBCD: {
        // Decimals are numbers the spreadsheet can sum; the file always
        // carries them with a decimal point, whatever the workstation's locale.
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return Celula(QString(), QStringLiteral("String"), v.toString());
        return Celula(QStringLiteral("Numero"), QStringLiteral("Number"), TextoDecimal(d));
    }
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftBlob:
    case TFieldType::ftUnknown:
        break;
    }
    return Celula(QString(), QStringLiteral("String"), v.toString());
}

// A column's heading: its caption, or its field name when it has none (a
// blank caption counts as none, so no column goes without a heading).
QString TituloColuna(const TFieldDef& campo)
{
    return campo.DisplayLabel.trimmed().isEmpty() ? campo.Name : campo.DisplayLabel;
}

}  // namespace

QStringList LinhasExcel(const TDataPacket* dados, const QString& nomePlanilha)
{
    QStringList l;
    l << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
      << QStringLiteral("<ss:Workbook xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
                        "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">")
      << QStringLiteral("<ss:Styles>")
      << QStringLiteral("<ss:Style ss:ID=\"Titulo\"><ss:Font ss:Color=\"#000000\" ss:Bold=\"1\"/></ss:Style>")
      << QStringLiteral("<ss:Style ss:ID=\"Numero\"><ss:NumberFormat ss:Format=\"General Number\"/></ss:Style>")
      << QStringLiteral("<ss:Style ss:ID=\"Moeda\"><ss:NumberFormat ss:Format=\"Currency\"/></ss:Style>")
      << QStringLiteral("<ss:Style ss:ID=\"Data\"><ss:NumberFormat ss:Format=\"General Date\"/></ss:Style>")
      << QStringLiteral("<ss:Style ss:ID=\"Hora\"><ss:NumberFormat ss:Format=\"Long Time\"/></ss:Style>")
      << QStringLiteral("</ss:Styles>")
      << QStringLiteral("<ss:Worksheet ss:Name=\"%1\">").arg(Escapar(nomePlanilha, true));

    if (dados) {
        QList<int> colunas;
        for (int i = 0; i < dados->ColumnCount(); ++i)
            if (ColunaExportada(dados->Campos()[i]))
                colunas << i;

        l << QStringLiteral("<ss:Table>") << QStringLiteral("<ss:Row>");
        for (const int c : std::as_const(colunas))
            l << Celula(QStringLiteral("Titulo"), QStringLiteral("String"), TituloColuna(dados->Campos()[c]));
        l << QStringLiteral("</ss:Row>");

        for (const auto& linha : dados->Linhas()) {
            l << QStringLiteral("<ss:Row>");
            for (const int c : std::as_const(colunas))
                l << CelulaDoValor(dados->Campos()[c], c < linha.size() ? linha[c] : QVariant());
            l << QStringLiteral("</ss:Row>");
        }
        l << QStringLiteral("</ss:Table>");
    }

    l << QStringLiteral("</ss:Worksheet>") << QStringLiteral("</ss:Workbook>");
    return l;
}

QByteArray ConteudoExcel(const TDataPacket* dados, const QString& nomePlanilha)
{
    QString texto;
    for (const QString& linha : LinhasExcel(dados, nomePlanilha))
        texto += linha + QStringLiteral("\r\n");
    return texto.toUtf8();
}

void ExportarExcelArquivo(const TDataPacket* dados, const QString& caminho, const QString& nomePlanilha)
{
    TDestinoGravacao::Conferir(caminho);
    const QByteArray conteudo = ConteudoExcel(dados, nomePlanilha);
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw EErro(QStringLiteral("Não foi possível gravar o arquivo \"%1\".\r%2").arg(caminho, arquivo.errorString()));
}

void ExportarExcelArquivo(const TDataPacket& dados, const QString& caminho, const QString& nomePlanilha)
{
    ExportarExcelArquivo(&dados, caminho, nomePlanilha);
}
