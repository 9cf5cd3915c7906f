#include "reports/labels/uTEtiquetaArmazenagem.h"

#include "core/uFuncoes.h"

#include <algorithm>
#include <functional>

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

// Every text keeps inside its box. A name (the supplier, the product's) is
// cut to what fits, as the supplier is cut to its 35 characters; an
// identifier (the invoice number, the lot, the picking address) is printed
// whole: in its own type when it fits, else in a narrower or smaller one,
// else over two lines in its box; a value that fits none of them is refused.
// The boxes' right edges are the vertical rules between the fields and the
// frame's inner edge.

// The value in `linhas` lines of (nearly) equal length, each one fitting; an
// empty list when one of them does not.
QStringList EmLinhas(const QString& valor, int linhas, const std::function<bool(const QString&)>& cabe)
{
    const int porLinha = std::max<int>(1, int((valor.size() + linhas - 1) / linhas));
    QStringList partes;
    for (int i = 0; i < linhas; ++i) {
        const QString parte = valor.mid(i * porLinha, porLinha);
        if (parte.isEmpty() && i > 0)
            break;
        if (!cabe(parte))
            return {};
        partes << parte;
    }
    return partes;
}

// DPL: columns in hundredths of an inch; the scalable font's character cell is
// as wide as its width in points (1/72 inch). Rows count upwards from the foot
// of the label: a text stands on its row.
constexpr int kDplMolduraDireita = 398;  // frame at column 20, 380 wide, rule 2 thick

QString CortadoDpl(const QString& valor, int coluna, int larguraPontos, int direita)
{
    return valor.left(qMax(0, (direita - coluna) * 72 / (100 * larguraPontos)));
}

// One way of printing an identifier: the type (height and width) and the row
// of each of its lines, the top one first.
struct TFormaDpl {
    int Altura, Largura;
    QList<int> Linhas;
};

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

// The resident font, the top of each line (dots from the label's top) and
// the font's multipliers.
struct TFormaEpl2 {
    int Fonte;
    QList<int> Linhas;
    int MultH = 1, MultV = 1;
};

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

// How far the scalable font's glyph of `c` reaches at most, in widths of the
// font (its ^A0 width): figures and punctuation about half of it, capitals and
// most letters under three quarters, the widest letters (M, W, m, w) and
// signs (@, %) all of it.
double AvancoZpl(QChar c)
{
    static const QString largos = QStringLiteral("MWmw@%ÆŒæœ");
    if (largos.contains(c))
        return 1.0;
    if (c.isDigit() || c.isSpace() || c.isPunct())
        return 0.56;
    return 0.72;
}

double LarguraZpl(const QString& valor, int largura)
{
    double total = 0;
    for (const QChar c : valor)
        total += AvancoZpl(c) * largura;
    return total;
}

// A type for an identifier: its height, the widths it may take (widest
// first), the top of each line and, when it is not the field's, its column.
struct TFormaZpl {
    int Altura, LarguraMaxima, LarguraMinima;
    QList<int> Linhas;
    int Coluna = -1;
};

// The command lines of an identifier in the first of its forms that holds it
// whole: `cabe` says whether a line of it fits a form, `comando` writes one
// line (the form, the line's position, its text).
template <typename TForma, typename TCabe, typename TComando>
QStringList Identificador(const TEtiqueta& etiqueta, const QString& campo, const QString& valor,
                          const QList<TForma>& formas, TCabe cabe, TComando comando)
{
    const QString v = SemControles(valor);
    for (const TForma& f : formas) {
        const QStringList partes = EmLinhas(v, int(f.Linhas.size()), [&](const QString& p) { return cabe(f, p); });
        QStringList linhas;
        for (int i = 0; i < partes.size(); ++i)
            linhas << comando(f, f.Linhas[i], partes[i]);
        if (!linhas.isEmpty())
            return linhas;
    }
    etiqueta.NaoCabe(campo, valor);
}

QStringList IdentificadorDpl(const TEtiqueta& etiqueta, const QString& campo, const QString& valor, int coluna,
                             int direita, const QList<TFormaDpl>& formas)
{
    return Identificador(
        etiqueta, campo, valor, formas,
        [=](const TFormaDpl& f, const QString& p) { return p.size() <= (direita - coluna) * 72 / (100 * f.Largura); },
        [=](const TFormaDpl& f, int linha, const QString& p) {
            return QStringLiteral("1911S01%1%2P%3P%4")
                       .arg(linha, 4, 10, QLatin1Char('0'))
                       .arg(coluna, 4, 10, QLatin1Char('0'))
                       .arg(f.Altura, 3, 10, QLatin1Char('0'))
                       .arg(f.Largura, 3, 10, QLatin1Char('0'))
                   + ValorDpl(p) + CR;
        });
}

QStringList IdentificadorEpl2(const TEtiqueta& etiqueta, const QString& campo, const QString& valor, int x, int direita,
                              const QList<TFormaEpl2>& formas)
{
    return Identificador(
        etiqueta, campo, valor, formas,
        [=](const TFormaEpl2& f, const QString& p) { return p.size() <= (direita - x) / (PassoEpl2(f.Fonte) * f.MultH); },
        [=](const TFormaEpl2& f, int linha, const QString& p) {
            return QStringLiteral("A%1,%2,0,%3,%4,%5,N,\"").arg(x).arg(linha).arg(f.Fonte).arg(f.MultH).arg(f.MultV)
                   + ValorEpl2(p) + QLatin1String("\"\r");
        });
}

// Each ZPL form tried in every width from its widest to its narrowest.
QStringList IdentificadorZpl(const TEtiqueta& etiqueta, const QString& campo, const QString& valor, int x, int direita,
                             const QList<TFormaZpl>& formas)
{
    QList<TFormaZpl> larguras;
    for (const TFormaZpl& f : formas)
        for (int largura = f.LarguraMaxima; largura >= f.LarguraMinima; --largura)
            larguras << TFormaZpl{f.Altura, largura, largura, f.Linhas, f.Coluna < 0 ? x : f.Coluna};
    return Identificador(
        etiqueta, campo, valor, larguras,
        [=](const TFormaZpl& f, const QString& p) { return LarguraZpl(p, f.LarguraMaxima) <= direita - f.Coluna; },
        [=](const TFormaZpl& f, int linha, const QString& p) {
            return TextoZpl(f.Coluna, linha, f.Altura, f.LarguraMaxima, direita, p);
        });
}

// The address's name in a refusal: the caption the label forms give it.
const QString kCampoEndereco = QStringLiteral("Endereço");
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
    // Under its caption the invoice number has room for two lines of the
    // caption's type; the lot, for two lines a point smaller than its own.
    const QStringList nota = IdentificadorDpl(*this, QStringLiteral("Nota Fiscal"), FNotaFiscal, 275, 335,
                                              {{4, 3, {270}}, {3, 3, {274, 267}}});
    const QString entrada = valor(FormatarData(FDataEntrada), 345, 3, kDplMolduraDireita);
    const QString produto = valor(ProdutoTexto(), 30, 4, kDplMolduraDireita);
    const QStringList lote =
        IdentificadorDpl(*this, QStringLiteral("Lote"), FLote, 30, 180, {{5, 4, {210}}, {5, 3, {210}}, {4, 3, {216, 208}}});
    const QString fabricacao = valor(FormatarData(FDataFabricacao), 190, 4, 260);
    const QString vencimento = valor(FormatarData(FDataVencimento), 270, 4, 340);
    const QString quantidade = valor(QString::number(FQuantidade), 350, 4, kDplMolduraDireita);
    // The picking address in large type on the line above the barcode: a
    // short one wide, else narrow, else narrower, else two lines up to the
    // rule above it.
    QList<TFormaDpl> formasEndereco{{50, 20, {90}}, {50, 14, {90}}, {36, 10, {145, 90}}};
    if (EnderecoLargo())
        formasEndereco.prepend({50, 37, {90}});
    const QStringList endereco = IdentificadorDpl(*this, kCampoEndereco, EnderecoFormatado(), 30,
                                                  kDplMolduraDireita, formasEndereco);

    // The bytes are Windows-1252: the scalable font's symbol set Windows Latin 1.
    QStringList l{
        QChar(0x02) + QStringLiteral("L\r"),
        QStringLiteral("ySW1\r"),
        QStringLiteral("1X1100000030020B380290002002"),
        QStringLiteral("1911S0102820025P003P003Fornecedor\r"),
        QStringLiteral("FB+\r"),
        QStringLiteral("1911S0102700030P004P003") + fornecedor + CR,
        QStringLiteral("FB-\r"),
        QStringLiteral("1X1100002650265L002028\r"),
        QStringLiteral("1911S0102820270P003P003Nota Fiscal\r"),
        QStringLiteral("FB+\r"),
    };
    l << nota;
    l << QStringList{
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
    };
    l << lote;
    l << QStringList{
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
    };
    l << endereco;
    l << QStringList{
        QStringLiteral("FB-\r"),
        QStringLiteral("1E1103000250110") + CodigoProduto15() + CR,
        QStringLiteral("1911S0100100340P004P004K7 WMS\r"),
        QStringLiteral("Q0001\r"),
        QStringLiteral("E\r"),
    };
    return l;
}

QStringList TEtiquetaArmazenagem::ComandosZebraEPL2() const
{
    // Font 4 nine times as tall: six times as wide for a short address, else
    // three, else a smaller size, else two lines between the rule and the
    // barcode.
    QList<TFormaEpl2> formasEndereco{{4, {230}, 3, 9}, {4, {230}, 2, 6}, {2, {230, 330}, 2, 6}};
    if (EnderecoLargo())
        formasEndereco.prepend({4, {230}, 6, 9});
    const QStringList endereco =
        IdentificadorEpl2(*this, kCampoEndereco, EnderecoFormatado(), 100, kEplMolduraDireita, formasEndereco);
    // Fonts 2 and 1 on one line, then two lines of font 1 under the caption.
    const QStringList nota = IdentificadorEpl2(*this, QStringLiteral("Nota Fiscal"), FNotaFiscal, 450, 600,
                                               {{2, {45}}, {1, {45}}, {1, {40, 54}}});
    const QStringList lote = IdentificadorEpl2(*this, QStringLiteral("Lote"), FLote, 30, 325,
                                               {{3, {165}}, {2, {165}}, {1, {165}}, {1, {160, 174}}});
    // The bytes are Windows-1252: 8-bit data in code page A (Windows 1252).
    QStringList l{
        QStringLiteral("N\r"),
        QStringLiteral("I8,A,001\r"),
        QStringLiteral("X10,10,4,770,580"),
        QStringLiteral("A25,20,0,2,1,1,N,\"Fornecedor\"\r"),
        TextoEpl2(30, 45, 2, 1, 1, 430, Fornecedor()),
        QStringLiteral("LO430,10,4,60\r"),
        QStringLiteral("A445,20,0,2,1,1,N,\"Nota Fiscal\"\r"),
    };
    l << nota;
    l << QStringList{
        QStringLiteral("LO600,10,4,60\r"),
        QStringLiteral("A615,20,0,2,1,1,N,\"Dt. Entrada\"\r"),
        TextoEpl2(620, 45, 2, 1, 1, kEplMolduraDireita, FormatarData(FDataEntrada)),
        QStringLiteral("LO10,70,760,4\r"),
        QStringLiteral("A25,80,0,2,1,1,N,\"Produto\"\r"),
        TextoEpl2(30, 105, 3, 1, 1, kEplMolduraDireita, ProdutoTexto()),
        QStringLiteral("LO10,130,760,4\r"),
        QStringLiteral("A25,140,0,2,1,1,N,\"Lote\"\r"),
    };
    l << lote;
    l << QStringList{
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
    };
    l << endereco;
    l << QStringList{
        QStringLiteral("B180,440,0,1,3,4,70,B,\"") + CodigoProduto15() + QStringLiteral("\"\r"),
        QStringLiteral("A640,550,0,4,1,1,N,\"K7 WMS\"\r"),
        QStringLiteral("P1\r"),
    };
    return l;
}

QStringList TEtiquetaArmazenagem::ComandosZebraZPL2() const
{
    const int direita = kZplMolduraDireita;
    const int fornecedor = 490 - kZplMargem, fimNota = 640 - kZplMargem;
    const int fimLote = 350 - kZplMargem, fabricacao = 510 - kZplMargem, vencimento = 660 - kZplMargem;
    // The address wide from column 30 when short, else narrow from 40, then
    // in a smaller size, then two lines above the barcode.
    QList<TFormaZpl> formasEndereco{{250, 140, 90, {250}}, {120, 100, 60, {250}}, {110, 60, 40, {240, 360}}};
    if (EnderecoLargo())
        formasEndereco.prepend({290, 270, 150, {230}, 30});
    const QStringList endereco = IdentificadorZpl(*this, kCampoEndereco, EnderecoFormatado(), 40, direita, formasEndereco);
    // The scalable font in its own size, narrower down to two thirds of it,
    // then two lines of a smaller size under the caption.
    const QStringList nota = IdentificadorZpl(*this, QStringLiteral("Nota Fiscal"), FNotaFiscal, 510, fimNota,
                                              {{25, 25, 25, {60}}, {25, 24, 16, {60}}, {15, 18, 12, {59, 74}}});
    const QStringList lote = IdentificadorZpl(*this, QStringLiteral("Lote"), FLote, 40, fimLote,
                                               {{25, 25, 25, {180}}, {25, 24, 16, {180}}, {15, 18, 12, {179, 194}}});
    // The bytes are Windows-1252 (the printer's code page 27 from ^CI27 on).
    QStringList l{
        QStringLiteral("^XA"),
        QStringLiteral("^CI27"),
        QStringLiteral("^MMT"),
        QStringLiteral("^FO20,30^GB760,580,3^FS"),
        TextoZpl(30, 40, 17, 17, fornecedor, QStringLiteral("Fornecedor"), false),
        TextoZpl(40, 60, 25, 25, fornecedor, Fornecedor()),
        QStringLiteral("^FO490,30^GB000,060,3^FS"),
        TextoZpl(500, 40, 17, 17, fimNota, QStringLiteral("Nota Fiscal"), false),
    };
    l << nota;
    l << QStringList{
        QStringLiteral("^FO640,30^GB000,060,3^FS\r"),
        TextoZpl(650, 40, 17, 17, direita, QStringLiteral("Dt. Entrada"), false),
        TextoZpl(660, 60, 25, 25, direita, FormatarData(FDataEntrada)),
        QStringLiteral("^FO020,090^GB760,000,3^FS"),
        TextoZpl(30, 100, 17, 17, direita, QStringLiteral("Produto"), false),
        TextoZpl(40, 120, 25, 25, direita, ProdutoTexto()),
        QStringLiteral("^FO020,150^GB760,000,3^FS"),
        TextoZpl(30, 160, 17, 17, fimLote, QStringLiteral("Lote"), false),
    };
    l << lote;
    l << QStringList{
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
    };
    l << endereco;
    l << QStringList{
        CampoZpl(QStringLiteral("^FO200,490^BY2^BCN,060,Y,N,N^FD"), CodigoProduto15()),
        TextoZpl(670, 580, 20, 20, direita, QStringLiteral("K7 WMS"), false),
        QStringLiteral("^XZ"),
    };
    return l;
}
