#include "reports/labels/uTEtiquetaControlados.h"

#include "core/uDestinoGravacao.h"
#include "reports/labels/uTImpressora.h"

#include <QFile>
#include <QMap>

#include <algorithm>

#include <cmath>
#include <iterator>
#include <utility>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Where each element of a label lies (tenths of a millimetre).
constexpr int kVerticalLinha1 = 3;
constexpr int kVerticalLinha2 = 16;
constexpr int kVerticalBarras = 28;
constexpr int kVerticalLote = 80;
constexpr int kAlturaBarras = 50;
constexpr int kFonteTexto = 1;
constexpr int kFonteLote = 3;
constexpr int kBarraLarga = 2;
constexpr int kBarraEstreita = 1;
// The start of each label on the strip, before the station's offset.
constexpr int kColunaBase[TEtiquetaControlados::kEtiquetasPorFaixa] = {15, 265, 505};
// What each label may take across: the narrower of the two steps between
// the labels' starts, so nothing of one reaches into the next.
constexpr int kLarguraEtiqueta = 240;

// The printer's resident fonts 1 to 5 in dots of a 300 dpi head (width,
// height); ZPL draws the same sizes with its scalable font.
struct TTamanhoFonte {
    int Largura, Altura;
};
constexpr TTamanhoFonte kFontes[] = {{12, 20}, {16, 28}, {20, 36}, {24, 44}, {48, 80}};

// A line break or other control character in a value would end the
// printer's command early, so it prints as a blank.
QString SemControles(const QString& valor)
{
    QString s = valor;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return s;
}

// EPL2 quoted data: a backslash escapes the next character.
QString DadoEpl2(const QString& valor)
{
    QString s(u'"');
    for (QChar c : SemControles(valor)) {
        if (c == u'"' || c == u'\\')
            s += u'\\';
        s += c;
    }
    return s + u'"';
}

// A ZPL field's data. A caret or tilde would start a command (a "^XZ" in a
// product name would end the job), so such a value goes as hexadecimal
// escapes under ^FH, which prints the same characters. In a Code 128 field a
// '>' starts a code-set switch; "><" stands for the character itself.
QString CampoZpl(const QString& valor, bool barras)
{
    const QString v = SemControles(valor);
    const bool escapar = v.contains(u'^') || v.contains(u'~');
    QString dados;
    for (QChar c : v) {
        if (escapar && (c == u'^' || c == u'~' || c == u'_'))
            dados += u'_' + QString::number(c.unicode(), 16).toUpper();
        else if (barras && c == u'>')
            dados += QLatin1String("><");
        else
            dados += c;
    }
    return (escapar ? QLatin1String("^FH^FD") : QLatin1String("^FD")) + dados + QLatin1String("^FS");
}

const TTamanhoFonte& Fonte(int fonte)
{
    return kFontes[qBound(1, fonte, int(std::size(kFontes))) - 1];
}

// Dot rows left blank between two elements of a label, and the least height
// of a barcode that a scanner still reads across.
constexpr int kFolgaPontos = 2;
constexpr int kAlturaMinimaBarras = 30;

// The lot number in the lot font when the label's width holds it, else in the
// next smaller font that does (the longest lot the form lets through, 15
// characters, is 300 dots in font 3, wider than a label).
int FonteDoLote(const QString& lote)
{
    const int largura = TEtiquetaControlados::Pontos(kLarguraEtiqueta);
    for (int fonte = kFonteLote; fonte > 1; --fonte)
        if (Fonte(fonte).Largura * lote.size() <= largura)
            return fonte;
    return 1;
}
}  // namespace

// ---- The strip ---------------------------------------------------------------

TEtiquetaControlados::TEtiquetaControlados(const TColunas& pColunas)
    : TEtiqueta(QStringLiteral("TEtiquetaControlados")), FColunas(pColunas)
{
}

int TEtiquetaControlados::Pontos(int pDecimosMm)
{
    return qMax(0, int(std::lround(pDecimosMm * double(kDpi) / 254.0)));
}

int TEtiquetaControlados::Coluna(int pPosicao) const
{
    switch (pPosicao) {
    case 1:
        return FColunas.ColIni1 + kColunaBase[0];
    case 2:
        return FColunas.ColIni2 + kColunaBase[1];
    case 3:
        return FColunas.ColIni3 + kColunaBase[2];
    }
    GerarErroFmt(QStringLiteral("Posição de etiqueta inválida (%1)."), {pPosicao});
}

namespace {
// The text broken into lines of at most `largura` characters at its blanks; a
// word longer than a whole line fills the line it starts on.
QStringList LinhasPorPalavras(QString resto, int largura, int linhas)
{
    QStringList saida;
    while (saida.size() < linhas) {
        while (resto.startsWith(u' '))
            resto.remove(0, 1);
        if (resto.isEmpty())
            break;
        if (resto.size() <= largura) {
            saida << resto;
            break;
        }
        const qsizetype branco = resto.lastIndexOf(u' ', largura);
        qsizetype fimPalavra = branco < 0 ? -1 : resto.indexOf(u' ', branco + 1);
        if (fimPalavra < 0)
            fimPalavra = resto.size();
        if (branco <= 0 || fimPalavra - branco - 1 > largura) {
            saida << resto.left(largura);
            resto.remove(0, largura);
        } else {
            saida << resto.left(branco);
            resto.remove(0, branco + 1);
        }
    }
    return saida;
}
}  // namespace

QString TEtiquetaControlados::LinhaProduto(qint64 pCdProduto, const QString& pNmProduto, int pLinha)
{
    const QString texto = QString::number(pCdProduto) + u' ' + pNmProduto;
    return LinhasPorPalavras(texto, kTamanhoLinha, 2).value(pLinha - 1);
}

// The layout's positions are those of a smaller type than the printer's
// resident fonts: at 300 dpi the two text lines (20 dots tall) would overlap
// each other and the barcode. Each element of a label starts at its place or,
// when the element above still takes that row, just under it; a barcode keeps
// its foot where the layout has it and gives up height instead, so the lot
// number under it does not move.
QList<TEtiquetaControlados::TPosicao> TEtiquetaControlados::Posicoes() const
{
    QList<TPosicao> posicoes(FElementos.size());
    QMap<int, QList<int>> colunas;
    for (int i = 0; i < FElementos.size(); ++i)
        colunas[FElementos[i].Horizontal] << i;
    for (QList<int>& indices : colunas) {
        std::stable_sort(indices.begin(), indices.end(),
                         [this](int a, int b) { return FElementos[a].Vertical < FElementos[b].Vertical; });
        int livre = 0;
        for (const int i : std::as_const(indices)) {
            const TElemento& e = FElementos[i];
            TPosicao& p = posicoes[i];
            p.Topo = qMax(Pontos(e.Vertical), livre);
            if (e.Barras)
                p.Altura = qMax(Pontos(e.Vertical + e.Altura), p.Topo + kAlturaMinimaBarras) - p.Topo;
            else
                p.Altura = Fonte(e.Fonte).Altura * e.MultV;
            livre = p.Topo + p.Altura + kFolgaPontos;
        }
    }
    return posicoes;
}

void TEtiquetaControlados::Texto(int pFonte, int pMultH, int pMultV, int pVertical, int pHorizontal,
                                 const QString& pValor)
{
    TElemento e;
    e.Fonte = pFonte;
    e.MultH = pMultH;
    e.MultV = pMultV;
    e.Vertical = pVertical;
    e.Horizontal = pHorizontal;
    e.Valor = pValor;
    FElementos << e;
}

void TEtiquetaControlados::Adicionar(qint64 pCdProduto, const QString& pNmProduto, const QString& pNmLote)
{
    if (Cheia())
        GerarErro(QStringLiteral("A faixa de etiquetas está completa."));
    if (!LoteImprimivel(pNmLote))
        NaoCabe(QStringLiteral("Lote"), pNmLote);
    const int coluna = Coluna(FQuantidade + 1);
    Texto(kFonteTexto, 1, 1, kVerticalLinha1, coluna, LinhaProduto(pCdProduto, pNmProduto, 1));
    Texto(kFonteTexto, 1, 1, kVerticalLinha2, coluna, LinhaProduto(pCdProduto, pNmProduto, 2));
    TElemento barras;
    barras.Barras = true;
    barras.Vertical = kVerticalBarras;
    barras.Horizontal = coluna;
    barras.Altura = kAlturaBarras;
    barras.Valor = pNmLote;
    FElementos << barras;
    Texto(FonteDoLote(pNmLote), 1, 1, kVerticalLote, coluna, pNmLote);
    ++FQuantidade;
}

void TEtiquetaControlados::AdicionarSalto()
{
    const QString branco = QStringLiteral("  ");
    Texto(kFonteTexto, 1, 1, kVerticalLinha1, FColunas.ColIni1 + 3, branco);
    Texto(kFonteTexto, 1, 1, kVerticalLinha2, FColunas.ColIni1 + 3, branco);
    Texto(kFonteTexto, 1, 2, kVerticalLote, FColunas.ColIni1 + 10, branco);
}

QStringList TEtiquetaControlados::ComandosDataMax() const
{
    GerarErro(QStringLiteral("A impressora da estação (DataMax) não imprime etiquetas de produtos controlados.\r"
                             "Verifique as configurações da estação em:\r\rConfigurar \\ Estação"));
}

// EPL2: the image buffer is cleared first, the code page of the bytes sent
// declared (8-bit data, Windows 1252: the printer's page A), the darkness
// set, then one line per element and the print command. EPL2 has no command
// to feed media after a job: the advance is left to the printer's tear-off
// setting.
QStringList TEtiquetaControlados::ComandosZebraEPL2() const
{
    QStringList l{QStringLiteral("N"), QStringLiteral("I8,A,001"), QStringLiteral("D%1").arg(kTemperatura)};
    const QList<TPosicao> posicoes = Posicoes();
    for (int i = 0; i < FElementos.size(); ++i) {
        const TElemento& e = FElementos[i];
        const QString xy = QStringLiteral("%1,%2,0,").arg(Pontos(e.Horizontal)).arg(posicoes[i].Topo);
        if (e.Barras)
            l << u'B' + xy
                     + QStringLiteral("1,%1,%2,%3,N,").arg(kBarraEstreita).arg(kBarraLarga).arg(posicoes[i].Altura)
                     + DadoEpl2(e.Valor);
        else
            l << u'A' + xy + QStringLiteral("%1,%2,%3,N,").arg(qBound(1, e.Fonte, 5)).arg(e.MultH).arg(e.MultV)
                     + DadoEpl2(e.Valor);
    }
    l << QStringLiteral("P1");
    return l;
}

// ZPL II: darkness, then the format in the code page of the bytes sent
// (Windows-1252, the printer's page 27), with the label memory cleared after
// printing, one field per element, one copy and the advance as a slew of dot
// rows.
QStringList TEtiquetaControlados::ComandosZebraZPL2() const
{
    QStringList l{QStringLiteral("~SD%1").arg(kTemperatura, 2, 10, QLatin1Char('0')), QStringLiteral("^XA"),
                  QStringLiteral("^CI27"), QStringLiteral("^MCY"), QStringLiteral("^LH0,0")};
    const QList<TPosicao> posicoes = Posicoes();
    for (int i = 0; i < FElementos.size(); ++i) {
        const TElemento& e = FElementos[i];
        const QString fo = QStringLiteral("^FO%1,%2").arg(Pontos(e.Horizontal)).arg(posicoes[i].Topo);
        if (e.Barras) {
            const int altura = posicoes[i].Altura;
            l << fo + QStringLiteral("^BY%1,%2.0,%3^BCN,%3,N,N,N").arg(kBarraEstreita).arg(kBarraLarga).arg(altura)
                     + CampoZpl(e.Valor, true);
        } else {
            const TTamanhoFonte& f = Fonte(e.Fonte);
            l << fo + QStringLiteral("^A0N,%1,%2").arg(f.Altura * e.MultV).arg(f.Largura * e.MultH)
                     + CampoZpl(e.Valor, false);
        }
    }
    l << QStringLiteral("^PQ1");
    if (FAvanco > 0)
        l << QStringLiteral("^PF%1").arg(Pontos(FAvanco));
    l << QStringLiteral("^XZ");
    return l;
}

// ---- Laying rows out on strips ------------------------------------------------------

TImpressaoControlados::TImpressaoControlados(const TEtiquetaControlados::TColunas& pColunas, TEnviar pEnviar,
                                             TMarcar pMarcar)
    : FColunas(pColunas), FEnviar(std::move(pEnviar)), FMarcar(std::move(pMarcar))
{
}

void TImpressaoControlados::Enviar(TEtiquetaControlados& pFaixa, int pAvanco)
{
    pFaixa.SetAvanco(pAvanco);
    FEnviar(pFaixa);
    pFaixa = TEtiquetaControlados(FColunas);
    // Every label of the rows waiting has now gone out.
    const QList<int> prontas = std::exchange(FAguardando, {});
    for (int indice : prontas)
        FMarcar(indice);
}

void TImpressaoControlados::Imprimir(const QList<TLinha>& pLinhas, bool pSaltoFinal)
{
    FAguardando.clear();
    TEtiquetaControlados faixa(FColunas);
    for (int i = 0; i < pLinhas.size(); ++i) {
        const TLinha& linha = pLinhas[i];
        for (int n = 0; n < linha.Quantidade; ++n) {
            faixa.Adicionar(linha.CdProduto, linha.NmProduto, linha.NmLote);
            if (faixa.Cheia())
                Enviar(faixa, 0);
        }
        if (faixa.Vazia())
            FMarcar(i);
        else
            FAguardando << i;
    }
    if (!faixa.Vazia())
        Enviar(faixa, kAvancoFinal);
    if (pSaltoFinal) {
        TEtiquetaControlados salto(FColunas);
        salto.AdicionarSalto();
        salto.SetAvanco(kAvancoFinal);
        FEnviar(salto);
    }
}

bool TImpressaoControlados::PortaPronta(const QString& pPorta)
{
    const QString caminho = TImpressora::CaminhoDispositivo(pPorta);
    if (caminho.isEmpty() || !TDestinoGravacao::Recusa(caminho).isEmpty())
        return false;
    const QByteArray nome = QFile::encodeName(caminho);
    const int fd = ::open(nome.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
