#include "reports/labels/uTEtiquetaArmazenagem.h"

#include "core/uFuncoes.h"

namespace {
const QLatin1String CR("\r");

// A line break or any other control character inside a value would end the
// printer's command early (and STX/SOH start a new one on a Datamax), so it
// prints as a blank.
QString SemControles(const QString& valor)
{
    QString s = valor;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return s;
}

QString ValorDpl(const QString& valor)
{
    return SemControles(valor);
}

// EPL2 quoted data: a backslash escapes the next character, so a quote or a
// backslash of the value is written with a backslash before it.
QString ValorEpl2(const QString& valor)
{
    QString s;
    for (QChar c : SemControles(valor)) {
        if (c == u'"' || c == u'\\')
            s += u'\\';
        s += c;
    }
    return s;
}

// A ZPL field. A caret or tilde in the value would start a command (a "^XZ"
// would end the label); such a value is sent as hexadecimal escapes under ^FH,
// which prints the same characters. Ordinary values go as they are.
QString CampoZpl(const QString& antes, const QString& valor)
{
    const QString v = SemControles(valor);
    if (!v.contains(u'^') && !v.contains(u'~'))
        return antes + v + QLatin1String("^FS");
    Q_ASSERT(antes.endsWith(QLatin1String("^FD")));
    QString s = antes.chopped(3) + QLatin1String("^FH^FD");
    for (QChar c : v) {
        if (c == u'^' || c == u'~' || c == u'_')
            s += u'_' + QString::number(c.unicode(), 16).toUpper();
        else
            s += c;
    }
    return s + QLatin1String("^FS");
}
}  // namespace

TEtiquetaArmazenagem::TEtiquetaArmazenagem() : TEtiqueta(QStringLiteral("TEtiquetaArmazenagem")) {}

QString TEtiquetaArmazenagem::FormatarData(const QDate& data)
{
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yy")) : QString();
}

QString TEtiquetaArmazenagem::CodigoProduto6() const
{
    return QString::number(FCodigoProduto).rightJustified(6, u'0');
}

QString TEtiquetaArmazenagem::CodigoProduto15() const
{
    return CodigoProduto6().rightJustified(15, u'0');
}

QString TEtiquetaArmazenagem::ProdutoTexto() const
{
    return CodigoProduto6() + QLatin1String(" - ") + FProduto;
}

QString TEtiquetaArmazenagem::EnderecoFormatado() const
{
    return AplicarMascaraEndereco(FEndereco, FMascara);
}

QStringList TEtiquetaArmazenagem::ComandosDataMax() const
{
    const QString fornecedor = ValorDpl(Fornecedor());
    const QString nota = ValorDpl(FNotaFiscal);
    const QString entrada = FormatarData(FDataEntrada);
    const QString produto = ValorDpl(ProdutoTexto());
    const QString lote = ValorDpl(FLote);
    const QString fabricacao = FormatarData(FDataFabricacao);
    const QString vencimento = FormatarData(FDataVencimento);
    const QString quantidade = QString::number(FQuantidade);
    const QString endereco = ValorDpl(EnderecoFormatado());
    const QString linhaEndereco =
        EnderecoLargo() ? QStringLiteral("1911S0100900030P050P037") : QStringLiteral("1911S0100900030P050P020");

    return {
        QChar(0x02) + QStringLiteral("L\r"),
        QStringLiteral("1X1100000030020B380290002002"),
        QStringLiteral("1911S0102820025P003P003Fornecedor\r"),
        QStringLiteral("FB+\r"),
        QStringLiteral("1911S0102700030P004P003") + fornecedor + CR,
        QStringLiteral("FB-\r"),
        QStringLiteral("1X1100002650265L002028\r"),
        QStringLiteral("1911S0102820270P003P003Nota Fiscal\r"),
        QStringLiteral("FB+\r"),
        QStringLiteral("1911S0102700275P004P003") + nota + CR,
        QStringLiteral("FB-\r"),
        QStringLiteral("1X1100002650335L002028\r"),
        QStringLiteral("1911S0102820340P003P003Dt. Entrada\r"),
        QStringLiteral("FB+\r"),
        QStringLiteral("1911S0102700345P004P003") + entrada + CR,
        QStringLiteral("FB-\r"),
        QStringLiteral("1X1100002630021L379002\r"),
        QStringLiteral("1911S0102540025P003P003Produto\r"),
        QStringLiteral("FB+\r"),
        QStringLiteral("1911S0102410030P005P004") + produto + CR,
        QStringLiteral("FB-\r"),
        QStringLiteral("1X1100002340021L379002\r"),
        QStringLiteral("1911S0102250025P003P003Lote\r"),
        QStringLiteral("FB+\r"),
        QStringLiteral("1911S0102100030P005P004") + lote + CR,
        QStringLiteral("FB-\r"),
        QStringLiteral("1X1100002050180L002030\r"),
        QStringLiteral("1911S0102250185P003P003Fabricacao\r"),
        QStringLiteral("FB+\r"),
        QStringLiteral("1911S0102100190P005P004") + fabricacao + CR,
        QStringLiteral("FB-\r"),
        QStringLiteral("1X1100002050260L002030\r"),
        QStringLiteral("1911S0102250265P003P003Vencimento\r"),
        QStringLiteral("FB+\r"),
        QStringLiteral("1911S0102100270P005P004") + vencimento + CR,
        QStringLiteral("FB-\r"),
        QStringLiteral("1X1100002050340L002030\r"),
        QStringLiteral("1911S0102250345P003P003Qtd.\r"),
        QStringLiteral("FB+\r"),
        QStringLiteral("1911S0102100350P005P004") + quantidade + CR,
        QStringLiteral("FB-\r"),
        QStringLiteral("1X1100002040021L379002\r"),
        QStringLiteral("FB+\r"),
        linhaEndereco + endereco + CR,
        QStringLiteral("FB-\r"),
        QStringLiteral("1E1103000250110") + CodigoProduto15() + CR,
        QStringLiteral("1911S0100100340P004P004K7 WMS\r"),
        QStringLiteral("Q0001\r"),
        QStringLiteral("E\r"),
    };
}

QStringList TEtiquetaArmazenagem::ComandosZebraEPL2() const
{
    const QLatin1String fim("\"\r");
    const QString fornecedor = ValorEpl2(Fornecedor());
    const QString nota = ValorEpl2(FNotaFiscal);
    const QString entrada = FormatarData(FDataEntrada);
    const QString produto = ValorEpl2(ProdutoTexto());
    const QString lote = ValorEpl2(FLote);
    const QString fabricacao = FormatarData(FDataFabricacao);
    const QString vencimento = FormatarData(FDataVencimento);
    const QString quantidade = QString::number(FQuantidade);
    const QString endereco = ValorEpl2(EnderecoFormatado());
    const QString linhaEndereco =
        EnderecoLargo() ? QStringLiteral("A100,230,0,4,6,9,N,\"") : QStringLiteral("A100,230,0,4,3,9,N,\"");

    return {
        QStringLiteral("N\r"),
        QStringLiteral("X10,10,4,770,580"),
        QStringLiteral("A25,20,0,2,1,1,N,\"Fornecedor\"\r"),
        QStringLiteral("A30,45,0,2,1,1,N,\"") + fornecedor + fim,
        QStringLiteral("LO430,10,4,60\r"),
        QStringLiteral("A445,20,0,2,1,1,N,\"Nota Fiscal\"\r"),
        QStringLiteral("A450,45,0,2,1,1,N,\"") + nota + fim,
        QStringLiteral("LO600,10,4,60\r"),
        QStringLiteral("A615,20,0,2,1,1,N,\"Dt. Entrada\"\r"),
        QStringLiteral("A620,45,0,2,1,1,N,\"") + entrada + fim,
        QStringLiteral("LO10,70,760,4\r"),
        QStringLiteral("A25,80,0,2,1,1,N,\"Produto\"\r"),
        QStringLiteral("A30,105,0,3,1,1,N,\"") + produto + fim,
        QStringLiteral("LO10,130,760,4\r"),
        QStringLiteral("A25,140,0,2,1,1,N,\"Lote\"\r"),
        QStringLiteral("A30,165,0,3,1,1,N,\"") + lote + fim,
        QStringLiteral("LO325,130,4,60\r"),
        QStringLiteral("A340,140,0,2,1,1,N,\"Fabricacao\"\r"),
        QStringLiteral("A345,165,0,3,1,1,N,\"") + fabricacao + fim,
        QStringLiteral("LO495,130,4,60\r"),
        QStringLiteral("A510,140,0,2,1,1,N,\"Vencimento\"\r"),
        QStringLiteral("A515,165,0,3,1,1,N,\"") + vencimento + fim,
        QStringLiteral("LO670,130,4,60\r"),
        QStringLiteral("A685,140,0,2,1,1,N,\"Qtd.\"\r"),
        QStringLiteral("A690,165,0,3,1,1,N,\"") + quantidade + fim,
        QStringLiteral("LO10,190,760,4\r"),
        linhaEndereco + endereco + fim,
        QStringLiteral("B180,440,0,1,3,4,70,B,\"") + CodigoProduto15() + fim,
        QStringLiteral("A640,550,0,4,1,1,N,\"K7 WMS\"\r"),
        QStringLiteral("P1\r"),
    };
}

QStringList TEtiquetaArmazenagem::ComandosZebraZPL2() const
{
    const QString linhaEndereco =
        EnderecoLargo() ? QStringLiteral("^FO030,230^A0N,290,270^FD") : QStringLiteral("^FO040,250^A0N,250,140^FD");

    return {
        QStringLiteral("^XA"),
        QStringLiteral("^MMT"),
        QStringLiteral("^FO20,30^GB760,580,3^FS"),
        QStringLiteral("^FO30,40^A0N,17,17^FDFornecedor^FS"),
        CampoZpl(QStringLiteral("^FO40,60^A0N,25,25^FD"), Fornecedor()),
        QStringLiteral("^FO490,30^GB000,060,3^FS"),
        QStringLiteral("^FO500,40^A0N,17,17^FDNota Fiscal^FS"),
        CampoZpl(QStringLiteral("^FO510,60^A0N,25,25^FD"), FNotaFiscal),
        QStringLiteral("^FO640,30^GB000,060,3^FS\r"),
        QStringLiteral("^FO650,40^A0N,17,17^FDDt. Entrada^FS"),
        CampoZpl(QStringLiteral("^FO660,60^A0N,25,25^FD"), FormatarData(FDataEntrada)),
        QStringLiteral("^FO020,090^GB760,000,3^FS"),
        QStringLiteral("^FO30,100^A0N,17,17^FDProduto^FS"),
        CampoZpl(QStringLiteral("^FO40,120^A0N,25,25^FD"), ProdutoTexto()),
        QStringLiteral("^FO020,150^GB760,000,3^FS"),
        QStringLiteral("^FO30,160^A0N,17,17^FDLote^FS"),
        CampoZpl(QStringLiteral("^FO40,180^A0N,25,25^FD"), FLote),
        QStringLiteral("^FO350,150^GB000,060,3^FS"),
        QStringLiteral("^FO360,160^A0N,17,17^FDFabricacao^FS"),
        CampoZpl(QStringLiteral("^FO370,180^A0N,25,25^FD"), FormatarData(FDataFabricacao)),
        QStringLiteral("^FO510,150^GB000,060,3^FS"),
        QStringLiteral("^FO520,160^A0N,17,17^FDVencimento^FS"),
        CampoZpl(QStringLiteral("^FO530,180^A0N,25,25^FD"), FormatarData(FDataVencimento)),
        QStringLiteral("^FO660,150^GB000,060,3^FS"),
        QStringLiteral("^FO670,160^A0N,17,17^FDQtd.^FS"),
        CampoZpl(QStringLiteral("^FO680,180^A0N,25,25^FD"), QString::number(FQuantidade)),
        QStringLiteral("^FO020,210^GB760,000,3^FS"),
        CampoZpl(linhaEndereco, EnderecoFormatado()),
        CampoZpl(QStringLiteral("^FO200,490^BY2^BCN,060,Y,N,N^FD"), CodigoProduto15()),
        QStringLiteral("^FO670,580^A0N,20,20^FDK7 WMS^FS"),
        QStringLiteral("^XZ"),
    };
}
