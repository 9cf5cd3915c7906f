#include "reports/uRelatorio.h"

#include "core/platform/uRelogio.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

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

    h += QStringLiteral("<thead><tr>");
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

        const QColor fundoLinha = FundoLinha ? FundoLinha(l) : QColor();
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

TDataPacket TRelatorio::TabelaArquivo() const
{
    return DadosArquivo.ColumnCount() > 0 ? DadosArquivo : DadosPlanos();
}

// ---- Pages ---------------------------------------------------------------------

namespace {
constexpr double kAlturaCabecalhoMm = 16;
constexpr double kAlturaRodapeMm = 9;

QTextTable* TabelaDe(QTextDocument& doc)
{
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f))
            return t;
    return nullptr;
}
}  // namespace

TPaginador::TPaginador(const TRelatorio& relatorio, QPaintDevice* dispositivo)
    : FRelatorio(relatorio), FTextos(relatorio.CabecalhoEfetivo()), FDpi(dispositivo->logicalDpiY())
{
    const QPageLayout layout(QPageSize(relatorio.Papel), relatorio.Orientacao, QMarginsF());
    const QRect folha = layout.fullRectPixels(int(FDpi));
    FFolha = QRectF(0, 0, folha.width(), folha.height());
    const QMarginsF& m = relatorio.MargensMm;
    FConteudo = FFolha.adjusted(Mm(m.left()), Mm(m.top()), -Mm(m.right()), -Mm(m.bottom()));
    // Whole device pixels, so that every page's slice of the body lies on the
    // same pixel grid.
    FCorpo = FConteudo.adjusted(0, Mm(kAlturaCabecalhoMm), 0, -Mm(kAlturaRodapeMm)).toAlignedRect();

    FDoc = std::make_unique<QTextDocument>();
    FDoc->documentLayout()->setPaintDevice(dispositivo);
    QFont fonte = FDoc->defaultFont();
    fonte.setPointSizeF(relatorio.TamanhoFonte);
    FDoc->setDefaultFont(fonte);
    FDoc->setDocumentMargin(0);
    FDoc->setUseDesignMetrics(true);
    FDoc->setHtml(relatorio.Html());
    if (QTextTable* t = TabelaDe(*FDoc)) {
        QTextTableFormat f = t->format();
        // The column captions head every page.
        f.setHeaderRowCount(1);
        f.setCellSpacing(0);
        f.setBorder(0);
        f.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        QList<QTextLength> larguras;
        double fixas = 0;
        int livres = 0;
        for (const TColunaRelatorio& c : relatorio.Colunas) {
            fixas += c.Largura;
            livres += c.Largura <= 0 ? 1 : 0;
        }
        const double resto = livres > 0 ? std::max(0.0, 100.0 - fixas) / livres : 0;
        for (const TColunaRelatorio& c : relatorio.Colunas)
            larguras << QTextLength(QTextLength::PercentageLength, c.Largura > 0 ? c.Largura : resto);
        f.setColumnWidthConstraints(larguras);
        t->setFormat(f);
    }
    FDoc->setPageSize(FCorpo.size());
}

TPaginador::~TPaginador() = default;

int TPaginador::Paginas() const
{
    return std::max(1, FDoc->pageCount());
}

void TPaginador::Desenhar(QPainter& p, int pagina) const
{
    p.save();
    DesenharCabecalho(p);
    DesenharRodape(p, pagina);
    p.restore();

    p.save();
    const double altura = FCorpo.height();
    p.translate(FCorpo.left(), FCorpo.top() - pagina * altura);
    // Only this page's slice of the laid-out body.
    const QRectF fatia(0, pagina * altura, FCorpo.width(), altura);
    p.setClipRect(fatia);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = fatia;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    FDoc->documentLayout()->draw(&p, ctx);
    p.restore();
}

void TPaginador::DesenharCabecalho(QPainter& p) const
{
    p.setPen(QPen(Qt::black, Mm(0.3)));
    QFont f = FDoc->defaultFont();
    f.setBold(true);
    f.setPointSizeF(12);
    p.setFont(f);
    const QRectF topo(FConteudo.left(), FConteudo.top(), FConteudo.width(), Mm(6));
    p.drawText(topo, Qt::AlignHCenter | Qt::AlignVCenter, FTextos.Sistema);
    f.setPointSizeF(11);
    p.setFont(f);
    const QRectF titulo(FConteudo.left(), topo.bottom(), FConteudo.width(), Mm(7));
    p.drawText(titulo, Qt::AlignLeft | Qt::AlignVCenter, FRelatorio.Titulo);
    const double y = FCorpo.top() - Mm(1.5);
    p.drawLine(QPointF(FConteudo.left(), y), QPointF(FConteudo.right(), y));
}

void TPaginador::DesenharRodape(QPainter& p, int pagina) const
{
    p.setPen(QPen(Qt::black, Mm(0.3)));
    const double y = FCorpo.bottom() + Mm(1.5);
    p.drawLine(QPointF(FConteudo.left(), y), QPointF(FConteudo.right(), y));
    QFont f = FDoc->defaultFont();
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
        return;
    const TPaginador paginador(relatorio, dispositivo);
    for (int i = 0; i < paginador.Paginas(); ++i) {
        if (i > 0)
            dispositivo->newPage();
        paginador.Desenhar(p, i);
    }
    p.end();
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
