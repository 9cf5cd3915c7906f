#include "reports/uRelatorio.h"

#include "core/platform/uRelogio.h"
#include "core/uErro.h"

#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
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
        f.DisplayLabel = c.Titulo;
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

// ---- Pages ---------------------------------------------------------------------

namespace {
constexpr double kAlturaSistemaMm = 6;
constexpr double kAlturaTituloMinimaMm = 7;
constexpr double kFolgaCabecalhoMm = 3;
constexpr double kAlturaRodapeMm = 9;
constexpr double kFolgaCelulaMm = 0.7;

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
};

// One printed line of the body (the captions, a group's header or footer, a
// detail line, the grand total).
struct TLinha {
    QList<TCelula> Celulas;
    QColor Fundo;
    bool RegraAbaixo = false;
    bool UnirComProxima = false;
    double Altura = 0;
};

bool TextoLivre(const QVariant& v)
{
    const int t = v.metaType().id();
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
            l.Celulas << TCelula{rotulo, 0, primeiro, TAlinhamento::Esquerda, {}, {}, true, false};
        for (int i = primeiro; i < n; ++i) {
            const TColunaRelatorio& c = colunas[i];
            const QVariant v = c.Totalizar ? somas.Valor(i) : QVariant();
            l.Celulas << TCelula{TRelatorio::TextoValor(v, c.Formato), i, 1, c.Alinhamento, {}, {}, true, !TextoLivre(v)};
        }
        return l;
    };

    TSomas somasGrupo(n), somasGerais(n);
    const TDataPacket& d = r.Dados;
    const int indiceGrupo = r.Grupo ? d.IndiceCampo(r.Grupo->Campo) : -1;
    const int total = d.RecordCount();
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
                g.Celulas << TCelula{TRelatorio::TextoValor(v, c.Formato), i, 1, c.Alinhamento, {}, {}, true, !TextoLivre(v)};
            }
            linhas << g;
        }

        TLinha det;
        TFormatoLinha formato;
        if (r.FormatoLinha)
            formato = r.FormatoLinha(d, l);
        det.Fundo = formato.Fundo.isValid() ? formato.Fundo : (r.FundoLinha ? r.FundoLinha(l) : QColor());
        det.RegraAbaixo = formato.RegraAbaixo;
        det.UnirComProxima = formato.UnirComProxima;
        for (int i = 0; i < n; ++i) {
            const TColunaRelatorio& c = colunas[i];
            const QVariant v = r.Valor(c, l);
            if (c.Totalizar) {
                somasGrupo.Somar(i, v);
                somasGerais.Somar(i, v);
            }
            const bool mostrar = indiceGrupo < 0 || c.Parte == TParteColuna::Detalhe;
            TCelula cel{mostrar ? TRelatorio::TextoValor(v, c.Formato) : QString(), i, 1, c.Alinhamento, {}, {},
                        formato.Negrito, mostrar && !TextoLivre(v)};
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
            if (!r.Grupo->RotuloRodape.isEmpty())
                linhas << linhaDeSomas(r.Grupo->RotuloRodape, somasGrupo, QColor(QLatin1String(kCorGrupo)));
            somasGrupo.Zerar();
        }
    }
    if (!r.RotuloTotalGeral.isEmpty() && total > 0)
        linhas << linhaDeSomas(r.RotuloTotalGeral, somasGerais, QColor(QLatin1String(kCorTitulos)));
    return linhas;
}
}  // namespace

struct TLeiautePaginas {
    QFont Fonte, FonteNegrito;
    QList<TLinha> Titulos;  // grouped headings and captions, on every page
    QList<TLinha> Linhas;
    QVector<double> X;      // left edge of each column, then the right edge of the last
    double AlturaTitulos = 0;
    double Folga = 0;
    bool Apertado = false;  // the columns could not get their content's width
    QList<QPair<int, int>> Paginas;  // first line and one past the last

    const QFont& FonteDe(const TCelula& c) const { return c.Negrito ? FonteNegrito : Fonte; }
    int Quebra(const TCelula& c) const
    {
        if (Apertado)
            return Qt::TextWrapAnywhere;
        return c.Inteira ? 0 : Qt::TextWordWrap;
    }
    QRectF Area(const TCelula& c, double y, double altura) const
    {
        const int fim = std::min<int>(c.Coluna + c.Colunas, int(X.size()) - 1);
        return QRectF(X[c.Coluna], y, X[fim] - X[c.Coluna], altura);
    }
};

namespace {
// The widths of the columns: each at least its widest unbreakable piece (a
// caption line, a number, a date, a word), and as much of its widest text as
// the paper allows.
QVector<double> LargurasDasColunas(const TRelatorio& r, const TLeiautePaginas& l, QPaintDevice* dispositivo,
                                   double disponivel, bool& apertado)
{
    const int n = int(r.Colunas.size());
    QVector<double> minimo(n, 0), maximo(n, 0);
    const QFontMetricsF normal(l.Fonte, dispositivo), negrito(l.FonteNegrito, dispositivo);
    QList<const TCelula*> largas;
    auto medir = [&](const TCelula& c) {
        if (c.Coluna >= n)
            return;
        if (c.Colunas != 1) {
            largas << &c;
            return;
        }
        const QFontMetricsF& fm = c.Negrito ? negrito : normal;
        double menor = 0, maior = 0;
        for (const QString& linha : c.Texto.split(u'\n')) {
            const double inteira = fm.horizontalAdvance(linha);
            maior = std::max(maior, inteira);
            if (c.Inteira) {
                menor = std::max(menor, inteira);
                continue;
            }
            for (const QString& palavra : linha.split(u' ', Qt::SkipEmptyParts))
                menor = std::max(menor, fm.horizontalAdvance(palavra));
        }
        // A pixel to spare, so that a text measured to fit is never wrapped by rounding.
        minimo[c.Coluna] = std::max(minimo[c.Coluna], menor + 2 * l.Folga + 1);
        maximo[c.Coluna] = std::max(maximo[c.Coluna], maior + 2 * l.Folga + 1);
    };
    for (const TLinha& linha : l.Titulos)
        for (const TCelula& c : linha.Celulas)
            medir(c);
    for (const TLinha& linha : l.Linhas)
        for (const TCelula& c : linha.Celulas)
            medir(c);
    // A heading over several columns widens them when they are narrower than it.
    for (const TCelula* c : std::as_const(largas)) {
        const int fim = std::min(n, c->Coluna + c->Colunas);
        const double precisa = (c->Negrito ? negrito : normal).horizontalAdvance(c->Texto) + 2 * l.Folga;
        double tem = 0;
        for (int i = c->Coluna; i < fim; ++i)
            tem += minimo[i];
        for (int i = c->Coluna; tem < precisa && i < fim; ++i)
            minimo[i] += (precisa - tem) / (fim - c->Coluna);
    }
    for (int i = 0; i < n; ++i)
        maximo[i] = std::max(maximo[i], minimo[i]);

    const double somaMin = std::accumulate(minimo.begin(), minimo.end(), 0.0);
    const double somaMax = std::accumulate(maximo.begin(), maximo.end(), 0.0);
    QVector<double> larguras(n, 0);
    apertado = false;
    if (n == 0)
        return larguras;
    if (somaMax <= disponivel) {
        // Everything fits on one line: what is left goes by the columns' shares
        // of the page (or evenly among those without one).
        double pesos = 0;
        for (const TColunaRelatorio& c : r.Colunas)
            pesos += c.Largura > 0 ? c.Largura : 0;
        for (int i = 0; i < n; ++i) {
            const double peso = pesos > 0 ? std::max(0.0, r.Colunas[i].Largura) / pesos : 1.0 / n;
            larguras[i] = maximo[i] + (disponivel - somaMax) * peso;
        }
    } else if (somaMin <= disponivel) {
        // Long texts wrap: the room beyond the unbreakable pieces goes to the
        // columns by how much more they would want.
        const double falta = somaMax - somaMin;
        for (int i = 0; i < n; ++i)
            larguras[i] = minimo[i] + (disponivel - somaMin) * (maximo[i] - minimo[i]) / falta;
    } else {
        apertado = true;
        for (int i = 0; i < n; ++i)
            larguras[i] = minimo[i] * disponivel / somaMin;
    }
    return larguras;
}

double AlturaDaLinha(const TLinha& linha, const TLeiautePaginas& l, QPaintDevice* dispositivo)
{
    double altura = QFontMetricsF(l.Fonte, dispositivo).height();
    for (const TCelula& c : linha.Celulas) {
        const QRectF area = l.Area(c, 0, 1e7).adjusted(l.Folga, 0, -l.Folga, 0);
        const QFontMetricsF fm(l.FonteDe(c), dispositivo);
        const QString texto = c.Texto.isEmpty() ? QStringLiteral(" ") : c.Texto;
        altura = std::max(altura, fm.boundingRect(area, int(AlinhamentoQt(c.Alinhamento)) | l.Quebra(c), texto).height());
    }
    return altura + 2 * l.Folga;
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
    if (!relatorio.TitulosAgrupados.isEmpty()) {
        TLinha agrupados;
        agrupados.Fundo = QColor(QLatin1String(kCorTitulos));
        for (const TTituloAgrupado& t : relatorio.TitulosAgrupados) {
            const int primeira = std::clamp(t.PrimeiraColuna, 0, std::max(0, n - 1));
            const int ultima = std::clamp(t.UltimaColuna, primeira, std::max(0, n - 1));
            agrupados.Celulas << TCelula{t.Texto, primeira, ultima - primeira + 1, TAlinhamento::Centro, {}, {}, true, true};
        }
        agrupados.RegraAbaixo = false;
        l.Titulos << agrupados;
    }
    TLinha titulos;
    titulos.Fundo = QColor(QLatin1String(kCorTitulos));
    titulos.RegraAbaixo = true;
    for (int i = 0; i < n; ++i)
        titulos.Celulas << TCelula{relatorio.Colunas[i].Titulo, i, 1, relatorio.Colunas[i].Alinhamento, {}, {}, true, true};
    l.Titulos << titulos;
    l.Linhas = LinhasDoCorpo(relatorio);

    const QVector<double> larguras = LargurasDasColunas(relatorio, l, dispositivo, FCorpo.width(), l.Apertado);
    l.X.resize(n + 1);
    l.X[0] = FCorpo.left();
    for (int i = 0; i < n; ++i)
        l.X[i + 1] = l.X[i] + larguras[i];
    if (n > 0)
        l.X[n] = FCorpo.right();  // no rounding gap at the right edge

    for (TLinha& linha : l.Titulos) {
        linha.Altura = AlturaDaLinha(linha, l, dispositivo);
        l.AlturaTitulos += linha.Altura;
    }
    for (TLinha& linha : l.Linhas)
        linha.Altura = AlturaDaLinha(linha, l, dispositivo);

    // Pages break between lines; a line that stays with the next takes the
    // whole chain to the next page when the chain does not fit.
    const double util = FCorpo.height() - l.AlturaTitulos;
    int inicio = 0;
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
        if (i > inicio && (usado + necessario > util || usado + propria > util)) {
            l.Paginas << qMakePair(inicio, i);
            inicio = i;
            usado = 0;
        }
        usado += propria;
    }
    l.Paginas << qMakePair(inicio, int(l.Linhas.size()));
}

TPaginador::~TPaginador() = default;

int TPaginador::Paginas() const
{
    return std::max(1, int(FLeiaute->Paginas.size()));
}

namespace {
double DesenharLinha(QPainter& p, const TLinha& linha, const TLeiautePaginas& l, double y)
{
    if (linha.Fundo.isValid())
        p.fillRect(QRectF(l.X.first(), y, l.X.last() - l.X.first(), linha.Altura), linha.Fundo);
    for (const TCelula& c : linha.Celulas) {
        const QRectF area = l.Area(c, y, linha.Altura);
        if (c.Fundo.isValid())
            p.fillRect(area, c.Fundo);
        if (c.Texto.isEmpty())
            continue;
        p.setFont(l.FonteDe(c));
        p.setPen(c.Cor.isValid() ? c.Cor : QColor(Qt::black));
        p.drawText(area.adjusted(l.Folga, l.Folga, -l.Folga, -l.Folga),
                   int(AlinhamentoQt(c.Alinhamento)) | Qt::AlignTop | l.Quebra(c), c.Texto);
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
        // Only a line taller than a whole page can reach the footer: it is cut there.
        p.setClipRect(FCorpo.adjusted(0, 0, 0, 1));
        for (int i = l.Paginas[pagina].first; i < l.Paginas[pagina].second; ++i) {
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
    // The painter's origin is the sheet's corner; the report keeps its own margins.
    if (auto* impressora = dynamic_cast<QPrinter*>(dispositivo))
        impressora->setFullPage(true);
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
