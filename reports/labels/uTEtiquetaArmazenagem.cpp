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

// Every text keeps inside its box: a value longer than its box holds is cut to
// what fits, as the supplier is cut to its 35 characters. The boxes' right
// edges are the vertical rules between the fields and the frame's inner edge.

// DPL: columns in hundredths of an inch; the scalable font's character cell is
// as wide as its width in points (1/72 inch).
constexpr int kDplMolduraDireita = 398;  // frame at column 20, 380 wide, rule 2 thick

QString CortadoDpl(const QString& valor, int coluna, int larguraPontos, int direita)
{
    return valor.left(qMax(0, (direita - coluna) * 72 / (100 * larguraPontos)));
}

// EPL2: the resident fonts 1 to 5 print every character in the same pitch, in
// dots (203 dpi), times the horizontal multiplier.
constexpr int kEplMolduraDireita = 766;  // frame to 770, rule 4 thick

int PassoEpl2(int fonte)
{
    static const int passos[] = {10, 12, 14, 16, 36};
    return passos[qBound(1, fonte, 5) - 1];
}

QString TextoEpl2(int x, int y, int fonte, int multiplicadorH, int multiplicadorV, int direita, const QString& valor)
{
    const QString cabe = valor.left(qMax(0, (direita - x) / (PassoEpl2(fonte) * multiplicadorH)));
    return QStringLiteral("A%1,%2,0,%3,%4,%5,N,\"").arg(x).arg(y).arg(fonte).arg(multiplicadorH).arg(multiplicadorV)
           + ValorEpl2(cabe) + QLatin1String("\"\r");
}

// ZPL: the scalable font's glyphs differ in width, so each text goes in a text
// block (^TB) as wide as its box and one line tall: the printer cuts there
// what does not fit.
constexpr int kZplMolduraDireita = 773;  // frame from 20, 760 wide, rule 3 thick, less a margin
constexpr int kZplMargem = 4;

QString TextoZpl(int x, int y, int altura, int largura, int direita, const QString& valor, bool dado = true)
{
    const QString antes = QStringLiteral("^FO%1,%2^A0N,%3,%4^TBN,%5,%3^FD")
                              .arg(x)
                              .arg(y)
                              .arg(altura)
                              .arg(largura)
                              .arg(direita - x);
    return dado ? CampoZpl(antes, valor) : antes + valor + QLatin1String("^FS");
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
    auto valor = [](const QString& v, int coluna, int largura, int direita) {
        return ValorDpl(CortadoDpl(v, coluna, largura, direita));
    };
    const QString fornecedor = valor(Fornecedor(), 30, 3, 265);
    const QString nota = valor(FNotaFiscal, 275, 3, 335);
    const QString entrada = valor(FormatarData(FDataEntrada), 345, 3, kDplMolduraDireita);
    const QString produto = valor(ProdutoTexto(), 30, 4, kDplMolduraDireita);
    const QString lote = valor(FLote, 30, 4, 180);
    const QString fabricacao = valor(FormatarData(FDataFabricacao), 190, 4, 260);
    const QString vencimento = valor(FormatarData(FDataVencimento), 270, 4, 340);
    const QString quantidade = valor(QString::number(FQuantidade), 350, 4, kDplMolduraDireita);
    const QString endereco = valor(EnderecoFormatado(), 30, EnderecoLargo() ? 37 : 20, kDplMolduraDireita);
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
    const int fonteEndereco = EnderecoLargo() ? 6 : 3;
    return {
        QStringLiteral("N\r"),
        QStringLiteral("X10,10,4,770,580"),
        QStringLiteral("A25,20,0,2,1,1,N,\"Fornecedor\"\r"),
        TextoEpl2(30, 45, 2, 1, 1, 430, Fornecedor()),
        QStringLiteral("LO430,10,4,60\r"),
        QStringLiteral("A445,20,0,2,1,1,N,\"Nota Fiscal\"\r"),
        TextoEpl2(450, 45, 2, 1, 1, 600, FNotaFiscal),
        QStringLiteral("LO600,10,4,60\r"),
        QStringLiteral("A615,20,0,2,1,1,N,\"Dt. Entrada\"\r"),
        TextoEpl2(620, 45, 2, 1, 1, kEplMolduraDireita, FormatarData(FDataEntrada)),
        QStringLiteral("LO10,70,760,4\r"),
        QStringLiteral("A25,80,0,2,1,1,N,\"Produto\"\r"),
        TextoEpl2(30, 105, 3, 1, 1, kEplMolduraDireita, ProdutoTexto()),
        QStringLiteral("LO10,130,760,4\r"),
        QStringLiteral("A25,140,0,2,1,1,N,\"Lote\"\r"),
        TextoEpl2(30, 165, 3, 1, 1, 325, FLote),
        QStringLiteral("LO325,130,4,60\r"),
        QStringLiteral("A340,140,0,2,1,1,N,\"Fabricacao\"\r"),
        TextoEpl2(345, 165, 3, 1, 1, 495, FormatarData(FDataFabricacao)),
        QStringLiteral("LO495,130,4,60\r"),
        QStringLiteral("A510,140,0,2,1,1,N,\"Vencimento\"\r"),
        TextoEpl2(515, 165, 3, 1, 1, 670, FormatarData(FDataVencimento)),
        QStringLiteral("LO670,130,4,60\r"),
        QStringLiteral("A685,140,0,2,1,1,N,\"Qtd.\"\r"),
        TextoEpl2(690, 165, 3, 1, 1, kEplMolduraDireita, QString::number(FQuantidade)),
        QStringLiteral("LO10,190,760,4\r"),
        TextoEpl2(100, 230, 4, fonteEndereco, 9, kEplMolduraDireita, EnderecoFormatado()),
        QStringLiteral("B180,440,0,1,3,4,70,B,\"") + CodigoProduto15() + QStringLiteral("\"\r"),
        QStringLiteral("A640,550,0,4,1,1,N,\"K7 WMS\"\r"),
        QStringLiteral("P1\r"),
    };
}

QStringList TEtiquetaArmazenagem::ComandosZebraZPL2() const
{
    const int direita = kZplMolduraDireita;
    const int fornecedor = 490 - kZplMargem, nota = 640 - kZplMargem;
    const int lote = 350 - kZplMargem, fabricacao = 510 - kZplMargem, vencimento = 660 - kZplMargem;
    const QString endereco = EnderecoLargo() ? TextoZpl(30, 230, 290, 270, direita, EnderecoFormatado())
                                             : TextoZpl(40, 250, 250, 140, direita, EnderecoFormatado());
    return {
        QStringLiteral("^XA"),
        QStringLiteral("^MMT"),
        QStringLiteral("^FO20,30^GB760,580,3^FS"),
        TextoZpl(30, 40, 17, 17, fornecedor, QStringLiteral("Fornecedor"), false),
        TextoZpl(40, 60, 25, 25, fornecedor, Fornecedor()),
        QStringLiteral("^FO490,30^GB000,060,3^FS"),
        TextoZpl(500, 40, 17, 17, nota, QStringLiteral("Nota Fiscal"), false),
        TextoZpl(510, 60, 25, 25, nota, FNotaFiscal),
        QStringLiteral("^FO640,30^GB000,060,3^FS\r"),
        TextoZpl(650, 40, 17, 17, direita, QStringLiteral("Dt. Entrada"), false),
        TextoZpl(660, 60, 25, 25, direita, FormatarData(FDataEntrada)),
        QStringLiteral("^FO020,090^GB760,000,3^FS"),
        TextoZpl(30, 100, 17, 17, direita, QStringLiteral("Produto"), false),
        TextoZpl(40, 120, 25, 25, direita, ProdutoTexto()),
        QStringLiteral("^FO020,150^GB760,000,3^FS"),
        TextoZpl(30, 160, 17, 17, lote, QStringLiteral("Lote"), false),
        TextoZpl(40, 180, 25, 25, lote, FLote),
        QStringLiteral("^FO350,150^GB000,060,3^FS"),
        TextoZpl(360, 160, 17, 17, fabricacao, QStringLiteral("Fabricacao"), false),
        TextoZpl(370, 180, 25, 25, fabricacao, FormatarData(FDataFabricacao)),
        QStringLiteral("^FO510,150^GB000,060,3^FS"),
        TextoZpl(520, 160, 17, 17, vencimento, QStringLiteral("Vencimento"), false),
        TextoZpl(530, 180, 25, 25, vencimento, FormatarData(FDataVencimento)),
        QStringLiteral("^FO660,150^GB000,060,3^FS"),
        TextoZpl(670, 160, 17, 17, direita, QStringLiteral("Qtd."), false),
        TextoZpl(680, 180, 25, 25, direita, QString::number(FQuantidade)),
        QStringLiteral("^FO020,210^GB760,000,3^FS"),
        endereco,
        CampoZpl(QStringLiteral("^FO200,490^BY2^BCN,060,Y,N,N^FD"), CodigoProduto15()),
        TextoZpl(670, 580, 20, 20, direita, QStringLiteral("K7 WMS"), false),
        QStringLiteral("^XZ"),
    };
}
