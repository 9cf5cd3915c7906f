#include "reports/uRelatorio.h"

#include "core/platform/uRelogio.h"
#include "core/uDestinoGravacao.h"
#include "core/uErro.h"

#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <utility>
#include <numeric>

namespace {
const QLocale& Brasil()
{
    static const QLocale l(QLocale::Portuguese, QLocale::Brazil);
    return l;
}

bool EhNumero(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool EhInteiro(const QVariant& v)
{
    return EhNumero(v) && v.metaType().id() != QMetaType::Double && v.metaType().id() != QMetaType::Float;
}

QString Alinhar(TAlinhamento a)
{
    switch (a) {
    case TAlinhamento::Centro: return QStringLiteral(" align=\"center\"");
    case TAlinhamento::Direita: return QStringLiteral(" align=\"right\"");
    case TAlinhamento::Esquerda: break;
    }
    return QStringLiteral(" align=\"left\"");
}

QString Escapar(const QString& s)
{
    QString e = s.toHtmlEscaped();
    e.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
    e.replace(u'\n', QLatin1String("<br/>"));
    e.replace(u'\r', QLatin1String("<br/>"));
    return e;
}

// Sums of the totalled columns, integers kept as integers.
class TSomas {
public:
    explicit TSomas(int colunas) : FValores(colunas), FDecimal(colunas, false) {}
    void Somar(int coluna, const QVariant& v)
    {
        if (v.isNull() || !v.isValid())
            return;
        if (!EhInteiro(v))
            FDecimal[coluna] = true;
        FValores[coluna] += v.toDouble();
    }
    QVariant Valor(int coluna) const
    {
        if (FDecimal[coluna])
            return FValores[coluna];
        return static_cast<qlonglong>(std::llround(FValores[coluna]));
    }
    void Zerar() { std::fill(FValores.begin(), FValores.end(), 0.0); }

private:
    QVector<double> FValores;
    QVector<bool> FDecimal;
};

const char* kCorTitulos = "#d9d9d9";
const char* kCorGrupo = "#eeeeee";
}  // namespace

// ---- Model ---------------------------------------------------------------------

QVariant TRelatorio::Valor(const TColunaRelatorio& c, int linha) const
{
    if (c.Calculo)
        return c.Calculo(Dados, linha);
    return Dados.Valor(linha, c.Campo);
}

QString TRelatorio::TextoValor(const QVariant& v, const QString& formato)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : formato);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(formato.isEmpty() ? QStringLiteral("dd/MM/yyyy hh:mm") : formato);
    case QMetaType::QTime:
        return v.toTime().toString(formato.isEmpty() ? QStringLiteral("hh:mm:ss") : formato);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    default:
        break;
    }
    if (EhNumero(v)) {
        bool ok = false;
        const int casas = formato.toInt(&ok);
        if (ok)
            return Brasil().toString(v.toDouble(), 'f', casas);
        if (EhInteiro(v))
            return QString::number(v.toLongLong());
        return Brasil().toString(v.toDouble(), 'f', 2);
    }
    return v.toString();
}

TCabecalhoRelatorio TRelatorio::CabecalhoEfetivo() const
{
    TCabecalhoRelatorio c = Cabecalho;
    if (!c.Emissao.isValid())
        c.Emissao = TRelogio::Agora();
    return c;
}

QString TRelatorio::Html() const
{
    const int n = int(Colunas.size());
    QString h;
    h += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"0\">");

    h += QStringLiteral("<thead>");
    if (!TitulosAgrupados.isEmpty()) {
        h += QStringLiteral("<tr>");
        int proxima = 0;
        for (const TTituloAgrupado& t : TitulosAgrupados) {
            const int primeira = std::clamp(t.PrimeiraColuna, proxima, n);
            const int ultima = std::clamp(t.UltimaColuna, primeira, n - 1);
            if (primeira >= n)
                break;
            if (primeira > proxima)
                h += QStringLiteral("<th colspan=\"%1\" bgcolor=\"%2\"></th>").arg(primeira - proxima).arg(QLatin1String(kCorTitulos));
            h += QStringLiteral("<th colspan=\"%1\" bgcolor=\"%2\" align=\"center\">%3</th>")
                     .arg(ultima - primeira + 1)
                     .arg(QLatin1String(kCorTitulos), Escapar(t.Texto));
            proxima = ultima + 1;
        }
        if (proxima < n)
            h += QStringLiteral("<th colspan=\"%1\" bgcolor=\"%2\"></th>").arg(n - proxima).arg(QLatin1String(kCorTitulos));
        h += QStringLiteral("</tr>");
    }
    h += QStringLiteral("<tr>");
    for (const TColunaRelatorio& c : Colunas)
        h += QStringLiteral("<th bgcolor=\"%1\"%2>%3</th>").arg(QLatin1String(kCorTitulos), Alinhar(c.Alinhamento),
                                                              Escapar(c.Titulo));
    h += QStringLiteral("</tr></thead><tbody>");

    auto linhaDeSomas = [&](const QString& rotulo, const TSomas& somas, const char* cor) {
        // The caption spans the columns before the first totalled one.
        int primeiro = 0;
        while (primeiro < n && !Colunas[primeiro].Totalizar)
            ++primeiro;
        QString r = QStringLiteral("<tr>");
        if (primeiro > 0)
            r += QStringLiteral("<td colspan=\"%1\" bgcolor=\"%2\"><b>%3</b></td>")
                     .arg(primeiro)
                     .arg(QLatin1String(cor), Escapar(rotulo));
        for (int i = primeiro; i < n; ++i) {
            const TColunaRelatorio& c = Colunas[i];
            const QString texto = c.Totalizar ? TextoValor(somas.Valor(i), c.Formato)
                                              : (i == 0 ? rotulo : QString());
            r += QStringLiteral("<td bgcolor=\"%1\"%2><b>%3</b></td>")
                     .arg(QLatin1String(cor), Alinhar(c.Alinhamento), Escapar(texto));
        }
        return r + QStringLiteral("</tr>");
    };

    TSomas somasGrupo(n), somasGerais(n);
    const int indiceGrupo = Grupo ? Dados.IndiceCampo(Grupo->Campo) : -1;
    const int linhas = Dados.RecordCount();
    for (int l = 0; l < linhas; ++l) {
        const bool inicioGrupo = indiceGrupo >= 0 && (l == 0 || Dados.Valor(l, indiceGrupo) != Dados.Valor(l - 1, indiceGrupo));
        if (inicioGrupo) {
            // The group's own sums are known before its rows are printed.
            TSomas doGrupo(n);
            for (int k = l; k < linhas && Dados.Valor(k, indiceGrupo) == Dados.Valor(l, indiceGrupo); ++k)
                for (int i = 0; i < n; ++i)
                    if (Colunas[i].TotalNoCabecalhoGrupo)
                        doGrupo.Somar(i, Valor(Colunas[i], k));
            h += QStringLiteral("<tr>");
            for (int i = 0; i < n; ++i) {
                const TColunaRelatorio& c = Colunas[i];
                QString texto;
                if (c.Parte == TParteColuna::Grupo)
                    texto = TextoValor(Valor(c, l), c.Formato);
                else if (c.TotalNoCabecalhoGrupo)
                    texto = TextoValor(doGrupo.Valor(i), c.Formato);
                h += QStringLiteral("<td bgcolor=\"%1\"%2><b>%3</b></td>")
                         .arg(QLatin1String(kCorGrupo), Alinhar(c.Alinhamento), Escapar(texto));
            }
            h += QStringLiteral("</tr>");
        }

        const TFormatoLinha formato = FormatoLinha ? FormatoLinha(Dados, l) : TFormatoLinha();
        const QColor fundoLinha = formato.Fundo.isValid() ? formato.Fundo : (FundoLinha ? FundoLinha(l) : QColor());
        h += fundoLinha.isValid() ? QStringLiteral("<tr bgcolor=\"%1\">").arg(fundoLinha.name()) : QStringLiteral("<tr>");
        for (int i = 0; i < n; ++i) {
            const TColunaRelatorio& c = Colunas[i];
            const QVariant v = Valor(c, l);
            if (c.Totalizar) {
                somasGrupo.Somar(i, v);
                somasGerais.Somar(i, v);
            }
            const bool mostrar = indiceGrupo < 0 || c.Parte == TParteColuna::Detalhe;
            QString texto = mostrar ? Escapar(TextoValor(v, c.Formato)) : QString();
            QString atributos = Alinhar(c.Alinhamento);
            if (mostrar && c.Estilo) {
                const TEstiloCelula e = c.Estilo(Dados, l);
                if (e.Fundo.isValid())
                    atributos += QStringLiteral(" bgcolor=\"%1\"").arg(e.Fundo.name());
                if (e.Texto.isValid())
                    texto = QStringLiteral("<font color=\"%1\">%2</font>").arg(e.Texto.name(), texto);
                if (e.Negrito)
                    texto = QStringLiteral("<b>%1</b>").arg(texto);
            }
            if (formato.Negrito && !texto.isEmpty())
                texto = QStringLiteral("<b>%1</b>").arg(texto);
            h += QStringLiteral("<td%1>%2</td>").arg(atributos, texto);
        }
        h += QStringLiteral("</tr>");

        const bool fimGrupo = indiceGrupo >= 0 && (l == linhas - 1 || Dados.Valor(l, indiceGrupo) != Dados.Valor(l + 1, indiceGrupo));
        if (fimGrupo) {
            if (!Grupo->RotuloRodape.isEmpty())
                h += linhaDeSomas(Grupo->RotuloRodape, somasGrupo, kCorGrupo);
            somasGrupo.Zerar();
        }
    }
    if (!RotuloTotalGeral.isEmpty() && linhas > 0)
        h += linhaDeSomas(RotuloTotalGeral, somasGerais, kCorTitulos);
    h += QStringLiteral("</tbody></table>");
    return h;
}

QString TRelatorio::HtmlDocumento() const
{
    const TCabecalhoRelatorio c = CabecalhoEfetivo();
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                               "<style>body{font-family:sans-serif;font-size:%2pt} th{text-align:left}</style>"
                               "</head><body>\n")
                    .arg(Escapar(Titulo))
                    .arg(TamanhoFonte);
    h += QStringLiteral("<h3 align=\"center\">%1</h3>\n<h2>%2</h2>\n").arg(Escapar(c.Sistema), Escapar(Titulo));
    h += Html();
    h += QStringLiteral("\n<p>Data: %1 &nbsp; Módulo: %2 &nbsp; Versão: %3 &nbsp; Usuário: %4</p>\n</body></html>\n")
             .arg(Escapar(c.Emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))), Escapar(c.Modulo),
                  Escapar(c.Versao), Escapar(c.Usuario));
    return h;
}

TDataPacket TRelatorio::DadosPlanos() const
{
    TFieldDefs campos;
    for (const TColunaRelatorio& c : Colunas) {
        const int i = Dados.IndiceCampo(c.Campo);
        TFieldDef f = i >= 0 ? Dados.Campos()[i] : Campo(c.Campo, TFieldType::ftString);
        f.DisplayLabel = c.RotuloArquivo();
        f.Visible = true;
        if (c.Calculo && Dados.RecordCount() > 0)
            f.DataType = TipoDoValor(c.Calculo(Dados, 0));
        campos << f;
    }
    TDataPacket plano(campos);
    for (int l = 0; l < Dados.RecordCount(); ++l) {
        QVector<QVariant> linha;
        for (const TColunaRelatorio& c : Colunas)
            linha << Valor(c, l);
        plano.AdicionarLinha(std::move(linha));
    }
    return plano;
}

TDataPacket TRelatorio::TabelaArquivo() const
{
    return DadosArquivo.ColumnCount() > 0 ? DadosArquivo : DadosPlanos();
}

// ---- Pages ---------------------------------------------------------------------

namespace {
constexpr double kAlturaSistemaMm = 6;
constexpr double kAlturaTituloMinimaMm = 7;
constexpr double kFolgaCabecalhoMm = 3;
constexpr double kAlturaRodapeMm = 9;
constexpr double kFolgaCelulaMm = 0.7;
// The smallest body type a report squeezed by its columns is printed in (points).
constexpr double kFonteMinima = 4;

// One cell of a printed line.
struct TCelula {
    QString Texto;
    int Coluna = 0;
    int Colunas = 1;  // columns it spans
    TAlinhamento Alinhamento = TAlinhamento::Esquerda;
    QColor Fundo, Cor;
    bool Negrito = false;
    // Numbers, dates and captions are never broken inside.
    bool Inteira = false;
    // The text as printed: broken into the lines that fit the cell.
    QString Impresso;
    // A code: never broken; too wide for its cell, printed in a smaller
    // type (Tamanho, in points; 0: the body's).
    bool Codigo = false;
    double Tamanho = 0;
};

// One printed line of the body (the captions, a group's header or footer, a
// detail line, the grand total).
struct TLinha {
    QList<TCelula> Celulas;
    QColor Fundo;
    bool RegraAbaixo = false;
    bool UnirComProxima = false;
    double Altura = 0;
    // The first line of the heading this line belongs to (-1: none): a group's
    // header, or the first of a run of heading lines.
    int Cabecalho = -1;
    // A heading line after the first of its run: repeated with it.
    bool Titulo = false;
};

// A cell made only of underscores is a line to write on: kept whole, and
// drawn as a rule at the foot of its text as well, at least a screen pixel
// thick at any zoom, so that the preview shows every one as the paper does.
bool LinhaParaEscrever(const QString& texto)
{
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c == u'_'; });
}

// A text that may break inside: not a number, a date nor a line to write on.
// Whether a text is a code is its column's to say (TColunaRelatorio::Codigo),
// not its length's.
bool TextoLivre(const QVariant& v)
{
    const int t = v.metaType().id();
    if (t == QMetaType::QString && LinhaParaEscrever(v.toString()))
        return false;
    return t == QMetaType::QString || t == QMetaType::QByteArray || !v.isValid() || v.isNull();
}

Qt::Alignment AlinhamentoQt(TAlinhamento a)
{
    switch (a) {
    case TAlinhamento::Centro: return Qt::AlignHCenter;
    case TAlinhamento::Direita: return Qt::AlignRight;
    case TAlinhamento::Esquerda: break;
    }
    return Qt::AlignLeft;
}

// The body's lines, the same walk as the HTML body: group header, detail
// lines, group footer, grand total.
QList<TLinha> LinhasDoCorpo(const TRelatorio& r)
{
    const QList<TColunaRelatorio>& colunas = r.Colunas;
    const int n = int(colunas.size());
    QList<TLinha> linhas;
    auto linhaDeSomas = [&](const QString& rotulo, const TSomas& somas, const QColor& cor) {
        int primeiro = 0;
        while (primeiro < n && !colunas[primeiro].Totalizar)
            ++primeiro;
        TLinha l;
        l.Fundo = cor;
        if (primeiro > 0)
            l.Celulas << TCelula{rotulo, 0, primeiro, TAlinhamento::Esquerda, {}, {}, true, false, {}};
        for (int i = primeiro; i < n; ++i) {
            const TColunaRelatorio& c = colunas[i];
            const QVariant v = c.Totalizar ? somas.Valor(i) : QVariant();
            l.Celulas << TCelula{TRelatorio::TextoValor(v, c.Formato), i, 1, c.Alinhamento, {}, {}, true, !TextoLivre(v), {}};
        }
        return l;
    };

    TSomas somasGrupo(n), somasGerais(n);
    const TDataPacket& d = r.Dados;
    const int indiceGrupo = r.Grupo ? d.IndiceCampo(r.Grupo->Campo) : -1;
    const int total = d.RecordCount();
    int cabecalho = -1;
    bool emCabecalho = false;  // the last line is a heading line
    for (int l = 0; l < total; ++l) {
        const bool inicioGrupo = indiceGrupo >= 0 && (l == 0 || d.Valor(l, indiceGrupo) != d.Valor(l - 1, indiceGrupo));
        if (inicioGrupo) {
            TSomas doGrupo(n);
            for (int k = l; k < total && d.Valor(k, indiceGrupo) == d.Valor(l, indiceGrupo); ++k)
                for (int i = 0; i < n; ++i)
                    if (colunas[i].TotalNoCabecalhoGrupo)
                        doGrupo.Somar(i, r.Valor(colunas[i], k));
            TLinha g;
            g.Fundo = QColor(QLatin1String(kCorGrupo));
            // A group's header never ends a page: it goes with its first line.
            g.UnirComProxima = true;
            for (int i = 0; i < n; ++i) {
                const TColunaRelatorio& c = colunas[i];
                QVariant v;
                if (c.Parte == TParteColuna::Grupo)
                    v = r.Valor(c, l);
                else if (c.TotalNoCabecalhoGrupo)
                    v = doGrupo.Valor(i);
                const bool codigo = c.EhCodigo(d, l);
                g.Celulas << TCelula{TRelatorio::TextoValor(v, c.Formato), i, 1, c.Alinhamento, {}, {}, true,
                                     c.Inteira || codigo || !TextoLivre(v), {}, codigo};
            }
            cabecalho = int(linhas.size());
            linhas << g;
            emCabecalho = true;
        }

        TLinha det;
        TFormatoLinha formato;
        if (r.FormatoLinha)
            formato = r.FormatoLinha(d, l);
        det.Fundo = formato.Fundo.isValid() ? formato.Fundo : (r.FundoLinha ? r.FundoLinha(l) : QColor());
        det.RegraAbaixo = formato.RegraAbaixo;
        det.UnirComProxima = formato.UnirComProxima;
        if (formato.Cabecalho && !emCabecalho) {
            // A heading of its own: the lines under it belong to it.
            cabecalho = int(linhas.size());
            emCabecalho = true;
        } else {
            det.Cabecalho = cabecalho;
            det.Titulo = formato.Cabecalho;
            emCabecalho = formato.Cabecalho;
        }
        for (int i = 0; i < n; ++i) {
            const TColunaRelatorio& c = colunas[i];
            const QVariant v = r.Valor(c, l);
            if (c.Totalizar) {
                somasGrupo.Somar(i, v);
                somasGerais.Somar(i, v);
            }
            const bool mostrar = indiceGrupo < 0 || c.Parte == TParteColuna::Detalhe;
            const bool codigo = mostrar && c.EhCodigo(d, l);
            TCelula cel{mostrar ? TRelatorio::TextoValor(v, c.Formato) : QString(), i, 1, c.Alinhamento, {}, {},
                        formato.Negrito, mostrar && (c.Inteira || codigo || !TextoLivre(v)), {}, codigo};
            if (mostrar && c.Estilo) {
                const TEstiloCelula e = c.Estilo(d, l);
                cel.Fundo = e.Fundo;
                cel.Cor = e.Texto;
                cel.Negrito = cel.Negrito || e.Negrito;
            }
            det.Celulas << cel;
        }
        linhas << det;

        const bool fimGrupo = indiceGrupo >= 0 && (l == total - 1 || d.Valor(l, indiceGrupo) != d.Valor(l + 1, indiceGrupo));
        if (fimGrupo) {
            if (!r.Grupo->RotuloRodape.isEmpty()) {
                linhas << linhaDeSomas(r.Grupo->RotuloRodape, somasGrupo, QColor(QLatin1String(kCorGrupo)));
                linhas.last().Cabecalho = cabecalho;
            }
            somasGrupo.Zerar();
            cabecalho = -1;
            emCabecalho = false;
        }
    }
    if (!r.RotuloTotalGeral.isEmpty() && total > 0)
        linhas << linhaDeSomas(r.RotuloTotalGeral, somasGerais, QColor(QLatin1String(kCorTitulos)));
    return linhas;
}
}  // namespace

// One printed page of the body: its lines and, when it continues a group
// begun on an earlier page, that group's header repeated on top.
struct TPaginaCorpo {
    int Inicio = 0;
    int Fim = 0;          // one past the last line
    int Continua = -1;    // the heading repeated (its first line), -1: none
};

struct TLeiautePaginas {
    QFont Fonte, FonteNegrito;
    QList<TLinha> Titulos;  // grouped headings and captions, on every page
    QList<TLinha> Linhas;
    // The headings as repeated on a page that continues the lines under them.
    QHash<int, QList<TLinha>> Continuacoes;
    QVector<double> X;      // left edge of each column, then the right edge of the last
    // The group's own columns on their own row (TGrupoRelatorio::ColunasProprias):
    // where each one starts and how wide it is; the detail row gives them none.
    QVector<bool> DoGrupo;
    QVector<double> XGrupo, LarguraGrupo;
    bool GrupoProprio(int coluna) const { return !XGrupo.isEmpty() && DoGrupo.value(coluna); }
    double AlturaTitulos = 0;
    double Folga = 0;
    bool Apertado = false;  // not even the numbers, dates and captions fit the paper
    QList<TPaginaCorpo> Paginas;

    QFont FonteDe(const TCelula& c) const
    {
        QFont f = c.Negrito ? FonteNegrito : Fonte;
        if (c.Tamanho > 0)
            f.setPointSizeF(c.Tamanho);
        return f;
    }
    QRectF Area(const TCelula& c, double y, double altura) const
    {
        if (c.Colunas == 1 && GrupoProprio(c.Coluna))
            return QRectF(XGrupo[c.Coluna], y, LarguraGrupo[c.Coluna], altura);
        const int fim = std::min<int>(c.Coluna + c.Colunas, int(X.size()) - 1);
        return QRectF(X[c.Coluna], y, X[fim] - X[c.Coluna], altura);
    }
};

namespace {
const QString kMarcaContinuacao = QStringLiteral("(continuação)");

// The cell of a heading's first line that says "(continuação)" on a page that
// continues it: its first free text, else its first cell.
int CelulaDaMarca(const TLinha& linha)
{
    for (int i = 0; i < linha.Celulas.size(); ++i)
        if (!linha.Celulas[i].Inteira && !linha.Celulas[i].Texto.isEmpty())
            return i;
    return 0;
}

bool PontoDeQuebra(QChar c)
{
    return c == u'-' || c == u'/' || c == u'+';
}

// The pieces a free text may break between: its words, and inside a word the
// parts that end in "-", "/" or "+" (ERP names come without blanks:
// "ACIDO-ACETILSALICILICO+CAFEINA-500MG/65MG"). Each piece keeps the blank or
// mark that ends it.
QStringList PecasDoTexto(const QString& linha, bool dentroDaPalavra)
{
    QStringList pecas;
    QString atual;
    for (const QChar c : linha) {
        atual += c;
        if (c == u' ' || (dentroDaPalavra && PontoDeQuebra(c))) {
            pecas << atual;
            atual.clear();
        }
    }
    if (!atual.isEmpty())
        pecas << atual;
    return pecas;
}

QString SemBrancoFinal(const QString& s)
{
    int fim = int(s.size());
    while (fim > 0 && s.at(fim - 1) == u' ')
        --fim;
    return s.left(fim);
}

// The text broken into lines no wider than `largura`: a free text between
// words, else after "-", "/" or "+", else anywhere; a whole text (a number,
// a date, a caption) only where it has no other way to fit.
QString QuebrarTexto(const QString& texto, const QFontMetricsF& fm, double largura, bool inteira)
{
    QStringList saida;
    for (const QString& paragrafo : texto.split(u'\n')) {
        if (fm.horizontalAdvance(paragrafo) <= largura) {
            saida << paragrafo;
            continue;
        }
        const QStringList pecas = inteira ? QStringList{paragrafo} : PecasDoTexto(paragrafo, true);
        QString linha;
        auto cabe = [&](const QString& s) { return fm.horizontalAdvance(SemBrancoFinal(s)) <= largura; };
        for (const QString& peca : pecas) {
            if (cabe(linha + peca)) {
                linha += peca;
                continue;
            }
            if (!linha.isEmpty())
                saida << SemBrancoFinal(linha);
            linha.clear();
            if (cabe(peca)) {
                linha = peca;
                continue;
            }
            // Wider than the cell by itself: it breaks between letters.
            for (const QChar c : peca) {
                if (!linha.isEmpty() && !cabe(linha + c)) {
                    saida << SemBrancoFinal(linha);
                    linha.clear();
                }
                linha += c;
            }
        }
        saida << SemBrancoFinal(linha);
    }
    return saida.join(u'\n');
}

// The widths of the columns. Each column wants the width of its widest text;
// it cannot go below its widest whole piece (a caption line, a number, a
// date). When the paper is too narrow for all of that, the free texts give
// way: first their words wrap, then they break at "-", "/" and "+", then
// anywhere; the whole pieces of every other column keep their width. Only
// when the whole pieces alone do not fit is every cell squeezed.
QVector<double> LargurasDasColunas(const TRelatorio& r, const TLeiautePaginas& l, QPaintDevice* dispositivo,
                                   double disponivel, bool& apertado, const QVector<bool>& semLargura = {})
{
    const int n = int(r.Colunas.size());
    // inteiro: the whole pieces; palavra / peca: the widest word / piece of
    // the free texts; maximo: the widest text.
    // codigo: the widest code, kept apart so that it may shrink.
    QVector<double> inteiro(n, 0), palavra(n, 0), peca(n, 0), maximo(n, 0), codigo(n, 0);
    QVector<bool> livre(n, false);
    // Every paragraph of a free text of the body, in line order (Linha: its
    // index among the body's lines), and the lines each body line takes for
    // its whole pieces: what decides how many lines a width gives.
    struct TParagrafo {
        int Linha, Coluna;
        double Avanco;
    };
    QVector<TParagrafo> paragrafos;
    QVector<int> linhasInteiras(l.Linhas.size(), 1);
    int linhaAtual = -1;
    const QFontMetricsF normal(l.Fonte, dispositivo), negrito(l.FonteNegrito, dispositivo);
    // A pixel to spare, so that a text measured to fit is never wrapped by rounding.
    const double borda = 2 * l.Folga + 1;
    QList<const TCelula*> largas;
    auto medir = [&](const TCelula& c) {
        if (c.Coluna >= n || (c.Colunas == 1 && semLargura.value(c.Coluna)))
            return;
        if (c.Colunas != 1) {
            largas << &c;
            return;
        }
        const QFontMetricsF& fm = c.Negrito ? negrito : normal;
        const QStringList linhas = c.Texto.split(u'\n');
        if (c.Inteira && linhaAtual >= 0)
            linhasInteiras[linhaAtual] = std::max<int>(linhasInteiras[linhaAtual], int(linhas.size()));
        for (const QString& linha : linhas) {
            const double avanco = fm.horizontalAdvance(linha);
            const double inteira = avanco + borda;
            maximo[c.Coluna] = std::max(maximo[c.Coluna], inteira);
            if (c.Inteira) {
                QVector<double>& alvo = c.Codigo ? codigo : inteiro;
                alvo[c.Coluna] = std::max(alvo[c.Coluna], inteira);
                continue;
            }
            livre[c.Coluna] = true;
            if (linhaAtual >= 0)
                paragrafos.append({linhaAtual, c.Coluna, avanco});
            for (const QString& w : PecasDoTexto(linha, false))
                palavra[c.Coluna] = std::max(palavra[c.Coluna], fm.horizontalAdvance(w.trimmed()) + borda);
            for (const QString& w : PecasDoTexto(linha, true))
                peca[c.Coluna] = std::max(peca[c.Coluna], fm.horizontalAdvance(w.trimmed()) + borda);
        }
    };
    for (const TLinha& linha : l.Titulos)
        for (const TCelula& c : linha.Celulas)
            medir(c);
    for (linhaAtual = 0; linhaAtual < l.Linhas.size(); ++linhaAtual)
        for (const TCelula& c : l.Linhas[linhaAtual].Celulas)
            medir(c);
    // The cell that says a heading is continued holds "(continuação)" whole.
    QSet<int> cabecalhos;
    for (const TLinha& linha : l.Linhas)
        if (linha.Cabecalho >= 0)
            cabecalhos.insert(linha.Cabecalho);
    for (const int h : std::as_const(cabecalhos)) {
        const TLinha& linha = l.Linhas[h];
        if (linha.Celulas.isEmpty())
            continue;
        const TCelula& c = linha.Celulas[CelulaDaMarca(linha)];
        if (c.Colunas == 1 && c.Coluna < n && !semLargura.value(c.Coluna))
            inteiro[c.Coluna] = std::max(inteiro[c.Coluna],
                                         (c.Negrito ? negrito : normal).horizontalAdvance(kMarcaContinuacao) + borda);
    }
    // A code too wide for the page may shrink to this share of its width
    // (its type down to 70 % of the body's, never under the least type);
    // until then it keeps its natural width like any whole piece.
    const double escalaCodigo = std::min(1.0, std::max(kFonteMinima, 0.7 * l.Fonte.pointSizeF()) / l.Fonte.pointSizeF());
    QVector<double> inteiroReduzido = inteiro;
    for (int i = 0; i < n; ++i) {
        inteiroReduzido[i] = std::max(inteiro[i], codigo[i] > 0 ? (codigo[i] - borda) * escalaCodigo + borda : 0.0);
        inteiro[i] = std::max(inteiro[i], codigo[i]);
        maximo[i] = std::max(maximo[i], codigo[i]);
    }
    // A heading over several columns widens them when they are narrower than it.
    auto alargarParaTitulos = [&](QVector<double>& larguras) {
        for (const TCelula* c : std::as_const(largas)) {
            if (!c->Inteira)
                continue;
            const int fim = std::min(n, c->Coluna + c->Colunas);
            const double precisa = (c->Negrito ? negrito : normal).horizontalAdvance(c->Texto) + 2 * l.Folga;
            double tem = 0;
            for (int i = c->Coluna; i < fim; ++i)
                tem += larguras[i];
            for (int i = c->Coluna; tem < precisa && i < fim; ++i)
                larguras[i] += (precisa - tem) / (fim - c->Coluna);
        }
    };
    alargarParaTitulos(inteiro);
    alargarParaTitulos(inteiroReduzido);
    // A free text column keeps room for a few letters at least.
    const double piso = normal.horizontalAdvance(QStringLiteral("MMMM")) + borda;
    // The least widths with the codes at their natural width, then (R) with
    // the codes in their smallest type.
    QVector<double> minimo(n), minimoPecas(n), minimoLivre(n), minimoR(n), minimoPecasR(n), minimoLivreR(n);
    for (int i = 0; i < n; ++i) {
        if (semLargura.value(i))
            maximo[i] = inteiro[i] = inteiroReduzido[i] = 0;
        minimoLivre[i] = livre[i] ? std::max(inteiro[i], piso) : inteiro[i];
        minimoPecas[i] = std::max(minimoLivre[i], peca[i]);
        minimo[i] = std::max(minimoPecas[i], palavra[i]);
        maximo[i] = std::max(maximo[i], minimo[i]);
        minimoLivreR[i] = livre[i] ? std::max(inteiroReduzido[i], piso) : inteiroReduzido[i];
        minimoPecasR[i] = std::max(minimoLivreR[i], peca[i]);
        minimoR[i] = std::max(minimoPecasR[i], palavra[i]);
    }
    auto soma = [](const QVector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    const double somaMax = soma(maximo);

    QVector<double> larguras(n, 0);
    apertado = false;
    if (n == 0)
        return larguras;
    if (somaMax <= disponivel) {
        // Everything fits on one line: what is left goes by the columns' shares
        // of the page (or evenly among those without one).
        double pesos = 0;
        int comLargura = 0;
        for (int i = 0; i < n; ++i) {
            if (semLargura.value(i))
                continue;
            pesos += std::max(0.0, r.Colunas[i].Largura);
            ++comLargura;
        }
        for (int i = 0; i < n; ++i) {
            if (semLargura.value(i))
                continue;
            const double peso = pesos > 0 ? std::max(0.0, r.Colunas[i].Largura) / pesos : 1.0 / comLargura;
            larguras[i] = maximo[i] + (disponivel - somaMax) * peso;
        }
        return larguras;
    }
    // Words whole: the room beyond them goes where it saves the most lines.
    // Each free text's paragraph of width a takes about a / w lines in a
    // column of width w, and a body line is as tall as its tallest cell: the
    // room goes, step by step, to the column whose next narrowing of its
    // texts saves the most lines for the width it costs (a long name on a few
    // lines does not take the room of the names on every line). What is left
    // when no step saves a line goes to the free texts by what they still want.
    if (const double somaMin = soma(minimo); somaMin <= disponivel) {
        larguras = minimo;
        auto linhasDe = [&](double avanco, double largura) {
            return std::max(1.0, std::ceil(avanco / std::max(1.0, largura - borda) - 1e-9));
        };
        QVector<double> porColuna(n, 0);
        auto totalDeLinhas = [&](const QVector<double>& w) {
            double total = 0;
            int k = 0;
            for (int linha = 0; linha < linhasInteiras.size(); ++linha) {
                double altura = linhasInteiras[linha];
                const int inicio = k;
                for (; k < paragrafos.size() && paragrafos[k].Linha == linha; ++k)
                    porColuna[paragrafos[k].Coluna] += linhasDe(paragrafos[k].Avanco, w[paragrafos[k].Coluna]);
                for (int j = inicio; j < k; ++j) {
                    altura = std::max(altura, porColuna[paragrafos[j].Coluna]);
                }
                for (int j = inicio; j < k; ++j)
                    porColuna[paragrafos[j].Coluna] = 0;
                total += altura;
            }
            return total;
        };
        double resto = disponivel - somaMin;
        double atual = totalDeLinhas(larguras);
        for (int passo = 0; passo < 400 && resto > 1e-6; ++passo) {
            int melhor = -1;
            double melhorGanho = 0, melhorCusto = 0, melhorTotal = atual;
            for (int i = 0; i < n; ++i) {
                if (!livre[i] || larguras[i] >= maximo[i])
                    continue;
                // The least widening that takes a line off one of its paragraphs.
                double custo = maximo[i] - larguras[i];
                for (const TParagrafo& p : std::as_const(paragrafos))
                    if (p.Coluna == i) {
                        const double linhas = linhasDe(p.Avanco, larguras[i]);
                        if (linhas > 1)
                            custo = std::min(custo, p.Avanco / (linhas - 1) + borda - larguras[i]);
                    }
                custo = std::max(custo, 1e-3);
                if (custo > resto)
                    continue;
                QVector<double> tentativa = larguras;
                tentativa[i] += custo;
                const double total = totalDeLinhas(tentativa);
                const double ganho = (atual - total) / custo;
                if (ganho > melhorGanho) {
                    melhor = i;
                    melhorGanho = ganho;
                    melhorCusto = custo;
                    melhorTotal = total;
                }
            }
            if (melhor < 0)
                break;
            larguras[melhor] += melhorCusto;
            resto -= melhorCusto;
            atual = melhorTotal;
        }
        // The rest by what each free text still wants, then to the others.
        double falta = 0;
        for (int i = 0; i < n; ++i)
            falta += livre[i] ? std::max(0.0, maximo[i] - larguras[i]) : 0;
        if (falta > 0) {
            const double dar = std::min(resto, falta);
            for (int i = 0; i < n; ++i)
                if (livre[i])
                    larguras[i] += dar * std::max(0.0, maximo[i] - larguras[i]) / falta;
            resto -= dar;
        }
        if (resto > 1e-6) {
            double querem = 0;
            for (int i = 0; i < n; ++i)
                querem += std::max(0.0, maximo[i] - larguras[i]);
            for (int i = 0; i < n && querem > 0; ++i)
                larguras[i] += resto * std::max(0.0, maximo[i] - larguras[i]) / querem;
        }
        return larguras;
    }
    // Else one limit for the widest texts: a column wider than it is cut down
    // to it (never below its least), so that only the texts too wide for the
    // paper break, the narrower columns keeping their whole words.
    auto limitar = [&](const QVector<double>& alto, const QVector<double>& baixo) {
        if (soma(baixo) > disponivel)
            return false;
        double menor = 0, maior = *std::max_element(alto.begin(), alto.end());
        auto largura = [&](int i, double limite) { return std::clamp(limite, baixo[i], std::max(baixo[i], alto[i])); };
        for (int k = 0; k < 60; ++k) {
            const double meio = (menor + maior) / 2;
            double total = 0;
            for (int i = 0; i < n; ++i)
                total += largura(i, meio);
            (total > disponivel ? maior : menor) = meio;
        }
        for (int i = 0; i < n; ++i)
            larguras[i] = largura(i, menor);
        // What rounding leaves over goes to the last column cut down.
        for (int i = n - 1; i >= 0; --i)
            if (larguras[i] < alto[i]) {
                larguras[i] += disponivel - soma(larguras);
                break;
            }
        return true;
    };
    // The codes give way before a free text breaks inside its words: the
    // widest codes and free texts are cut down to one limit together, the
    // codes printed in a smaller type, the texts wrapping between words; then
    // the free texts break at "-", "/" and "+", then anywhere.
    QVector<double> desejado(n);
    for (int i = 0; i < n; ++i)
        desejado[i] = livre[i] ? maximo[i] : minimo[i];
    if (limitar(desejado, minimoR) || limitar(minimoR, minimoPecasR) || limitar(minimoPecasR, minimoLivreR))
        return larguras;
    apertado = true;
    const double somaMin = std::max(1e-9, soma(minimoLivreR));
    for (int i = 0; i < n; ++i)
        larguras[i] = minimoLivreR[i] * disponivel / somaMin;
    return larguras;
}

// The type a code is printed in: the body's when it fits its cell, else the
// largest that does (0: the body's).
double TamanhoDoCodigo(const TCelula& c, double largura, const TLeiautePaginas& l, QPaintDevice* dispositivo)
{
    auto maisLarga = [&](const QFont& fonte) {
        const QFontMetricsF fm(fonte, dispositivo);
        double maior = 0;
        for (const QString& linha : c.Texto.split(u'\n'))
            maior = std::max(maior, fm.horizontalAdvance(linha));
        return maior;
    };
    QFont fonte = c.Negrito ? l.FonteNegrito : l.Fonte;
    const double natural = maisLarga(fonte);
    if (natural <= largura || natural <= 0)
        return 0;
    double tamanho = std::floor(fonte.pointSizeF() * std::max(0.0, largura) / natural * 20) / 20;
    for (; tamanho > 0.5; tamanho -= 0.05) {
        fonte.setPointSizeF(tamanho);
        if (maisLarga(fonte) <= largura)
            break;
    }
    return std::max(0.5, tamanho);
}

// Breaks every cell's text into the lines it prints on; a code stays whole,
// in a smaller type when its cell is too narrow for it.
void QuebrarCelulas(TLinha& linha, const TLeiautePaginas& l, QPaintDevice* dispositivo)
{
    for (TCelula& c : linha.Celulas) {
        const double largura = l.Area(c, 0, 1).width() - 2 * l.Folga;
        if (c.Codigo) {
            c.Tamanho = TamanhoDoCodigo(c, largura, l, dispositivo);
            c.Impresso = c.Texto;
            continue;
        }
        // Whole pieces break only when even they do not fit the paper.
        c.Impresso = c.Inteira && !l.Apertado
                         ? c.Texto
                         : QuebrarTexto(c.Texto, QFontMetricsF(l.FonteDe(c), dispositivo), largura, c.Inteira);
    }
}

double AlturaDaLinha(const TLinha& linha, const TLeiautePaginas& l, QPaintDevice* dispositivo)
{
    double altura = QFontMetricsF(l.Fonte, dispositivo).height();
    for (const TCelula& c : linha.Celulas) {
        const QRectF area = l.Area(c, 0, 1e7).adjusted(l.Folga, 0, -l.Folga, 0);
        const QFontMetricsF fm(l.FonteDe(c), dispositivo);
        const QString texto = c.Impresso.isEmpty() ? QStringLiteral(" ") : c.Impresso;
        altura = std::max(altura, fm.boundingRect(area, int(AlinhamentoQt(c.Alinhamento)), texto).height());
    }
    return altura + 2 * l.Folga;
}

// A line taller than `limite` in pieces that each fit: its cells' printed
// lines are shared out in order, so the rest of the row goes on the next page.
QList<TLinha> DividirLinha(const TLinha& linha, double limite, const TLeiautePaginas& l, QPaintDevice* dispositivo)
{
    const double passo = std::max(QFontMetricsF(l.Fonte, dispositivo).lineSpacing(),
                                  QFontMetricsF(l.FonteNegrito, dispositivo).lineSpacing());
    for (int porPedaco = std::max(1, int((limite - 2 * l.Folga) / passo)); porPedaco >= 1; --porPedaco) {
        int pedacos = 1;
        for (const TCelula& c : linha.Celulas)
            pedacos = std::max(pedacos, int((c.Impresso.count(u'\n') + porPedaco) / porPedaco));
        QList<TLinha> partes;
        bool cabem = true;
        for (int k = 0; k < pedacos; ++k) {
            TLinha parte = linha;
            parte.RegraAbaixo = linha.RegraAbaixo && k == pedacos - 1;
            parte.UnirComProxima = linha.UnirComProxima && k == pedacos - 1;
            for (TCelula& c : parte.Celulas)
                c.Impresso = c.Impresso.split(u'\n').mid(k * porPedaco, porPedaco).join(u'\n');
            parte.Altura = AlturaDaLinha(parte, l, dispositivo);
            cabem = cabem && parte.Altura <= limite;
            partes << parte;
        }
        if (cabem || porPedaco == 1)
            return partes;
    }
    return {linha};
}

// A heading as repeated on a page that continues the lines under it: its
// first line says it is continued, in its first free text (else its first
// cell); the heading lines that follow it come along as they are.
QList<TLinha> Continuacao(int cabecalho, const TLeiautePaginas& l, QPaintDevice* dispositivo)
{
    TLinha c = l.Linhas[cabecalho];
    if (!c.Celulas.isEmpty()) {
        TCelula& alvo = c.Celulas[CelulaDaMarca(c)];
        alvo.Texto = alvo.Texto.isEmpty() ? kMarcaContinuacao : alvo.Texto + u'\n' + kMarcaContinuacao;
        QuebrarCelulas(c, l, dispositivo);
        c.Altura = AlturaDaLinha(c, l, dispositivo);
    }
    QList<TLinha> linhas{c};
    for (int k = cabecalho + 1; k < l.Linhas.size() && l.Linhas[k].Titulo && l.Linhas[k].Cabecalho == cabecalho; ++k)
        linhas << l.Linhas[k];
    linhas.last().UnirComProxima = false;
    return linhas;
}

double Altura(const QList<TLinha>& linhas)
{
    double altura = 0;
    for (const TLinha& linha : linhas)
        altura += linha.Altura;
    return altura;
}

// The group's own columns side by side from `esquerda`, each as wide as its
// widest text (its caption, its values, the continuation mark); false when
// they reach past `limite`.
bool ColunasDoGrupo(TLeiautePaginas& l, QPaintDevice* dispositivo, double esquerda, double limite)
{
    const int n = int(l.DoGrupo.size());
    QVector<double> largura(n, 0);
    const double borda = 2 * l.Folga + 1;
    auto medir = [&](const TCelula& c, const QString& texto) {
        if (c.Colunas != 1 || c.Coluna >= n || !l.DoGrupo[c.Coluna])
            return;
        const QFontMetricsF fm(l.FonteDe(c), dispositivo);
        for (const QString& linha : texto.split(u'\n'))
            largura[c.Coluna] = std::max(largura[c.Coluna], fm.horizontalAdvance(linha) + borda);
    };
    QSet<int> cabecalhos;
    for (const QList<TLinha>* linhas : {&l.Titulos, &l.Linhas})
        for (const TLinha& linha : *linhas) {
            for (const TCelula& c : linha.Celulas)
                medir(c, c.Texto);
            if (linha.Cabecalho >= 0)
                cabecalhos.insert(linha.Cabecalho);
        }
    for (const int h : std::as_const(cabecalhos))
        if (!l.Linhas[h].Celulas.isEmpty())
            medir(l.Linhas[h].Celulas[CelulaDaMarca(l.Linhas[h])], kMarcaContinuacao);
    l.XGrupo = QVector<double>(n, 0);
    l.LarguraGrupo = QVector<double>(n, 0);
    double x = esquerda;
    for (int i = 0; i < n; ++i)
        if (l.DoGrupo[i]) {
            l.XGrupo[i] = x;
            l.LarguraGrupo[i] = largura[i];
            x += largura[i];
        }
    return x <= limite;
}
}  // namespace

TPaginador::TPaginador(const TRelatorio& relatorio, QPaintDevice* dispositivo)
    : FRelatorio(relatorio), FTextos(relatorio.CabecalhoEfetivo()), FDpi(dispositivo->logicalDpiY()),
      FLeiaute(std::make_unique<TLeiautePaginas>())
{
    const QPageLayout layout(QPageSize(relatorio.Papel), relatorio.Orientacao, QMarginsF());
    const QRect folha = layout.fullRectPixels(int(FDpi));
    FFolha = QRectF(0, 0, folha.width(), folha.height());
    const QMarginsF& m = relatorio.MargensMm;
    FConteudo = FFolha.adjusted(Mm(m.left()), Mm(m.top()), -Mm(m.right()), -Mm(m.bottom()));

    // The title wraps within the paper; the body starts under all of it.
    QFont fonteTitulo;
    fonteTitulo.setBold(true);
    fonteTitulo.setPointSizeF(11);
    FAlturaTitulo = std::max(Mm(kAlturaTituloMinimaMm),
                             QFontMetricsF(fonteTitulo, dispositivo)
                                     .boundingRect(QRectF(0, 0, FConteudo.width(), 1e7), Qt::TextWordWrap, FRelatorio.Titulo)
                                     .height()
                                 + Mm(1));
    // Whole device pixels, so that every page's body lies on the same pixel grid.
    FCorpo = FConteudo.adjusted(0, Mm(kAlturaSistemaMm) + FAlturaTitulo + Mm(kFolgaCabecalhoMm), 0, -Mm(kAlturaRodapeMm))
                 .toAlignedRect();

    TLeiautePaginas& l = *FLeiaute;
    // The same layout on the screen's preview, the printer and the PDF.
    l.Fonte.setHintingPreference(QFont::PreferNoHinting);
    l.Fonte.setPointSizeF(relatorio.TamanhoFonte);
    l.FonteNegrito = l.Fonte;
    l.FonteNegrito.setBold(true);
    l.Folga = Mm(kFolgaCelulaMm);

    const int n = int(relatorio.Colunas.size());
    l.DoGrupo = QVector<bool>(n, false);
    if (relatorio.Grupo)
        for (int i = 0; i < n; ++i)
            l.DoGrupo[i] = relatorio.Colunas[i].Parte == TParteColuna::Grupo;
    bool proprias = relatorio.Grupo && relatorio.Grupo->ColunasProprias && relatorio.TitulosAgrupados.isEmpty()
                    && l.DoGrupo.contains(true) && l.DoGrupo.contains(false);
    // The captions: the grouped headings, the group's own columns' when they
    // have a row of their own, then the others'.
    auto montarTitulos = [&](bool colunasDoGrupo) {
        l.Titulos.clear();
        if (!relatorio.TitulosAgrupados.isEmpty()) {
            TLinha agrupados;
            agrupados.Fundo = QColor(QLatin1String(kCorTitulos));
            for (const TTituloAgrupado& t : relatorio.TitulosAgrupados) {
                const int primeira = std::clamp(t.PrimeiraColuna, 0, std::max(0, n - 1));
                const int ultima = std::clamp(t.UltimaColuna, primeira, std::max(0, n - 1));
                agrupados.Celulas << TCelula{t.Texto, primeira, ultima - primeira + 1, TAlinhamento::Centro, {}, {}, true, true, {}};
            }
            agrupados.RegraAbaixo = false;
            l.Titulos << agrupados;
        }
        auto legenda = [&](int i) {
            return TCelula{relatorio.Colunas[i].Titulo, i, 1, relatorio.Colunas[i].Alinhamento, {}, {}, true, true, {}};
        };
        if (colunasDoGrupo) {
            TLinha doGrupo;
            doGrupo.Fundo = QColor(QLatin1String(kCorTitulos));
            for (int i = 0; i < n; ++i)
                if (l.DoGrupo[i])
                    doGrupo.Celulas << legenda(i);
            l.Titulos << doGrupo;
        }
        TLinha titulos;
        titulos.Fundo = QColor(QLatin1String(kCorTitulos));
        titulos.RegraAbaixo = true;
        for (int i = 0; i < n; ++i)
            if (!colunasDoGrupo || !l.DoGrupo[i])
                titulos.Celulas << legenda(i);
        l.Titulos << titulos;
    };
    l.Linhas = LinhasDoCorpo(relatorio);

    auto dispor = [&](const QVector<bool>& semLargura) {
        l.Fonte.setPointSizeF(relatorio.TamanhoFonte);
        l.FonteNegrito.setPointSizeF(relatorio.TamanhoFonte);
        QVector<double> larguras = LargurasDasColunas(relatorio, l, dispositivo, FCorpo.width(), l.Apertado, semLargura);
        // Not even the codes, dates and captions fit the paper side by side:
        // the body's type gets smaller until they do, so that none of them breaks.
        while (l.Apertado && l.Fonte.pointSizeF() > kFonteMinima) {
            l.Fonte.setPointSizeF(std::max(kFonteMinima, l.Fonte.pointSizeF() - 0.5));
            l.FonteNegrito.setPointSizeF(l.Fonte.pointSizeF());
            larguras = LargurasDasColunas(relatorio, l, dispositivo, FCorpo.width(), l.Apertado, semLargura);
        }
        l.X.resize(n + 1);
        l.X[0] = FCorpo.left();
        for (int i = 0; i < n; ++i)
            l.X[i + 1] = l.X[i] + larguras[i];
        if (n > 0)
            l.X[n] = FCorpo.right();  // no rounding gap at the right edge
    };
    if (proprias) {
        montarTitulos(true);
        dispor(l.DoGrupo);
        // The group's columns end before the first other value of its header
        // line (a sum shown there).
        double limite = FCorpo.right();
        for (const TLinha& linha : std::as_const(l.Linhas)) {
            const bool doGrupo = std::any_of(linha.Celulas.begin(), linha.Celulas.end(), [&](const TCelula& c) {
                return c.Colunas == 1 && l.DoGrupo.value(c.Coluna) && !c.Texto.isEmpty();
            });
            if (doGrupo)
                for (const TCelula& c : linha.Celulas)
                    if ((c.Colunas != 1 || !l.DoGrupo.value(c.Coluna)) && !c.Texto.isEmpty())
                        limite = std::min(limite, l.X[c.Coluna]);
        }
        proprias = ColunasDoGrupo(l, dispositivo, FCorpo.left(), limite);
    }
    if (!proprias) {
        l.XGrupo.clear();
        l.LarguraGrupo.clear();
        montarTitulos(false);
        dispor({});
    }
    QList<TLinha> linhas = std::exchange(l.Linhas, {});

    for (TLinha& linha : l.Titulos) {
        QuebrarCelulas(linha, l, dispositivo);
        linha.Altura = AlturaDaLinha(linha, l, dispositivo);
        l.AlturaTitulos += linha.Altura;
    }
    const double util = FCorpo.height() - l.AlturaTitulos;
    // A line taller than a page goes on over the next pages, under its
    // group's header repeated.
    QHash<int, int> novoIndice;  // group header: its index among the pieces
    for (int i = 0; i < linhas.size(); ++i) {
        TLinha& linha = linhas[i];
        QuebrarCelulas(linha, l, dispositivo);
        linha.Altura = AlturaDaLinha(linha, l, dispositivo);
        if (linha.Cabecalho >= 0)
            linha.Cabecalho = novoIndice.value(linha.Cabecalho, -1);
        novoIndice.insert(i, int(l.Linhas.size()));
        if (linha.Altura <= util) {
            l.Linhas << linha;
            continue;
        }
        double limite = util;
        if (linha.Cabecalho >= 0) {
            if (!l.Continuacoes.contains(linha.Cabecalho))
                l.Continuacoes.insert(linha.Cabecalho, Continuacao(linha.Cabecalho, l, dispositivo));
            const double cabecalho = Altura(l.Continuacoes.value(linha.Cabecalho));
            if (cabecalho < util / 2)
                limite -= cabecalho;
        }
        l.Linhas << DividirLinha(linha, limite, l, dispositivo);
    }

    // Pages break between lines; a line that stays with the next takes the
    // whole chain to the next page when the chain does not fit. A page that
    // continues a group starts with the group's header again.
    TPaginaCorpo pagina;
    double usado = 0;
    for (int i = 0; i < l.Linhas.size(); ++i) {
        double cadeia = 0;
        for (int k = i; k < l.Linhas.size(); ++k) {
            cadeia += l.Linhas[k].Altura;
            if (!l.Linhas[k].UnirComProxima)
                break;
        }
        // A chain taller than a page is broken where it must.
        const double necessario = std::min(cadeia, util);
        const double propria = l.Linhas[i].Altura;
        if (i > pagina.Inicio && (usado + necessario > util || usado + propria > util)) {
            pagina.Fim = i;
            l.Paginas << pagina;
            pagina = TPaginaCorpo{i, i, -1};
            usado = 0;
            if (const int h = l.Linhas[i].Cabecalho; h >= 0 && !l.Linhas[i].Titulo) {
                if (!l.Continuacoes.contains(h))
                    l.Continuacoes.insert(h, Continuacao(h, l, dispositivo));
                const double altura = Altura(l.Continuacoes.value(h));
                if (altura + propria <= util) {
                    pagina.Continua = h;
                    usado = altura;
                }
            }
        }
        usado += propria;
    }
    pagina.Fim = int(l.Linhas.size());
    l.Paginas << pagina;
}

TPaginador::~TPaginador() = default;

int TPaginador::Paginas() const
{
    return std::max(1, int(FLeiaute->Paginas.size()));
}

namespace {

void DesenharLinhaParaEscrever(QPainter& p, const QRectF& area, const TCelula& c, const TLeiautePaginas& l)
{
    const QFontMetricsF fm(l.FonteDe(c), p.device());
    const double largura = std::min(area.width(), fm.horizontalAdvance(c.Impresso));
    double x = area.left();
    if (c.Alinhamento == TAlinhamento::Direita)
        x = area.right() - largura;
    else if (c.Alinhamento == TAlinhamento::Centro)
        x = area.center().x() - largura / 2;
    // Right over the underscores' own stroke.
    const QRectF traco = fm.tightBoundingRect(QStringLiteral("_"));
    const double y = area.top() + fm.ascent() + traco.center().y();
    p.save();
    QPen pen(c.Cor.isValid() ? c.Cor : QColor(Qt::black));
    pen.setWidthF(std::max({traco.height(), fm.lineWidth(), l.Folga / 3}));
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(x, y), QPointF(x + largura, y));
    pen.setCosmetic(true);
    pen.setWidth(1);
    p.setPen(pen);
    p.drawLine(QPointF(x, y), QPointF(x + largura, y));
    p.restore();
}

double DesenharLinha(QPainter& p, const TLinha& linha, const TLeiautePaginas& l, double y)
{
    if (linha.Fundo.isValid())
        p.fillRect(QRectF(l.X.first(), y, l.X.last() - l.X.first(), linha.Altura), linha.Fundo);
    for (const TCelula& c : linha.Celulas) {
        const QRectF area = l.Area(c, y, linha.Altura);
        if (c.Fundo.isValid())
            p.fillRect(area, c.Fundo);
        if (c.Impresso.isEmpty())
            continue;
        p.setFont(l.FonteDe(c));
        p.setPen(c.Cor.isValid() ? c.Cor : QColor(Qt::black));
        const QRectF texto = area.adjusted(l.Folga, l.Folga, -l.Folga, -l.Folga);
        // The underscores stay in the text (a reader copies them); the rule
        // makes them visible.
        p.drawText(texto, int(AlinhamentoQt(c.Alinhamento)) | Qt::AlignTop, c.Impresso);
        if (LinhaParaEscrever(c.Impresso))
            DesenharLinhaParaEscrever(p, texto, c, l);
    }
    return linha.Altura;
}

// The rules under the lines that ask for one, drawn over every background.
void DesenharRegras(QPainter& p, const QList<std::pair<const TLinha*, double>>& linhas, const TLeiautePaginas& l)
{
    p.setPen(QPen(Qt::black, l.Folga / 2));
    for (const auto& [linha, y] : linhas)
        if (linha->RegraAbaixo) {
            const double yr = y + linha->Altura - l.Folga / 4;
            p.drawLine(QPointF(l.X.first(), yr), QPointF(l.X.last(), yr));
        }
}
}  // namespace

void TPaginador::Desenhar(QPainter& p, int pagina) const
{
    p.save();
    DesenharCabecalho(p);
    DesenharRodape(p, pagina);
    p.restore();

    const TLeiautePaginas& l = *FLeiaute;
    p.save();
    double y = FCorpo.top();
    QList<std::pair<const TLinha*, double>> desenhadas;
    for (const TLinha& t : l.Titulos) {
        desenhadas.append({&t, y});
        y += DesenharLinha(p, t, l, y);
    }
    if (pagina >= 0 && pagina < l.Paginas.size()) {
        const TPaginaCorpo& corpo = l.Paginas[pagina];
        p.setClipRect(FCorpo.adjusted(0, 0, 0, 1));
        if (corpo.Continua >= 0) {
            for (const TLinha& continuacao : *l.Continuacoes.constFind(corpo.Continua)) {
                desenhadas.append({&continuacao, y});
                y += DesenharLinha(p, continuacao, l, y);
            }
        }
        for (int i = corpo.Inicio; i < corpo.Fim; ++i) {
            desenhadas.append({&l.Linhas[i], y});
            y += DesenharLinha(p, l.Linhas[i], l, y);
        }
    }
    DesenharRegras(p, desenhadas, l);
    p.restore();
}

void TPaginador::DesenharCabecalho(QPainter& p) const
{
    p.setPen(QPen(Qt::black, Mm(0.3)));
    QFont f;
    f.setBold(true);
    f.setPointSizeF(12);
    p.setFont(f);
    const QRectF topo(FConteudo.left(), FConteudo.top(), FConteudo.width(), Mm(kAlturaSistemaMm));
    p.drawText(topo, Qt::AlignHCenter | Qt::AlignVCenter, FTextos.Sistema);
    f.setPointSizeF(11);
    p.setFont(f);
    const QRectF titulo(FConteudo.left(), topo.bottom(), FConteudo.width(), FAlturaTitulo);
    p.drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, FRelatorio.Titulo);
    const double y = FCorpo.top() - Mm(1.5);
    p.drawLine(QPointF(FConteudo.left(), y), QPointF(FConteudo.right(), y));
}

void TPaginador::DesenharRodape(QPainter& p, int pagina) const
{
    p.setPen(QPen(Qt::black, Mm(0.3)));
    const double y = FCorpo.bottom() + Mm(1.5);
    p.drawLine(QPointF(FConteudo.left(), y), QPointF(FConteudo.right(), y));
    QFont f;
    f.setPointSizeF(7);
    p.setFont(f);
    const QRectF faixa(FConteudo.left(), y + Mm(1), FConteudo.width(), FConteudo.bottom() - y - Mm(1));
    const QString esquerda = QStringLiteral("Data: %1    Módulo: %2    Versão: %3    Usuário: %4")
                                 .arg(FTextos.Emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")), FTextos.Modulo,
                                      FTextos.Versao, FTextos.Usuario);
    p.drawText(faixa, Qt::AlignLeft | Qt::AlignVCenter, esquerda);
    p.drawText(faixa, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Pág: %1").arg(pagina + 1));
}

// ---- Devices -------------------------------------------------------------------

void ImprimirRelatorio(const TRelatorio& relatorio, QPagedPaintDevice* dispositivo)
{
    // The painter's origin is the sheet's corner; the report keeps its own
    // margins. Printing to a file (the print dialog's PDF) writes that file.
    if (auto* impressora = dynamic_cast<QPrinter*>(dispositivo)) {
        TDestinoGravacao::Conferir(impressora->outputFileName());
        impressora->setFullPage(true);
    }
    dispositivo->setPageLayout(QPageLayout(QPageSize(relatorio.Papel), relatorio.Orientacao, QMarginsF()));
    QPainter p;
    if (!p.begin(dispositivo))
        throw EErro(QStringLiteral("Não foi possível imprimir o relatório: a impressora não está disponível."));
    const TPaginador paginador(relatorio, dispositivo);
    for (int i = 0; i < paginador.Paginas(); ++i) {
        if (i > 0)
            dispositivo->newPage();
        paginador.Desenhar(p, i);
    }
    const bool terminou = p.end();
    const auto* impressora = dynamic_cast<QPrinter*>(dispositivo);
    if (!terminou || (impressora && impressora->printerState() == QPrinter::Error))
        throw EErro(QStringLiteral("Não foi possível imprimir o relatório: a impressora não está disponível."));
}

QList<QImage> RelatorioParaImagens(const TRelatorio& relatorio, int dpi)
{
    QImage modelo(1, 1, QImage::Format_RGB32);
    const int pontosPorMetro = int(std::lround(dpi / 0.0254));
    modelo.setDotsPerMeterX(pontosPorMetro);
    modelo.setDotsPerMeterY(pontosPorMetro);
    const TPaginador paginador(relatorio, &modelo);
    QList<QImage> paginas;
    for (int i = 0; i < paginador.Paginas(); ++i) {
        QImage img(paginador.Folha().size().toSize(), QImage::Format_RGB32);
        img.setDotsPerMeterX(pontosPorMetro);
        img.setDotsPerMeterY(pontosPorMetro);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paginador.Desenhar(p, i);
        p.end();
        paginas << img;
    }
    return paginas;
}
