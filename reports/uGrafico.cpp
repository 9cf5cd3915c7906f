#include "reports/uGrafico.h"

#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kMargem = 8;
constexpr double kEspaco = 4;
constexpr double kAmostra = 12;    // the colour square of a legend item
constexpr double kRaioPonto = 3.5;
constexpr int kPassosDesejados = 5;

bool Inteiro(double v)
{
    return std::abs(v - std::round(v)) < 1e-9;
}

// A round step (1, 2 or 5 times a power of ten) that divides the span in
// about kPassosDesejados parts.
double PassoRedondo(double amplitude)
{
    const double bruto = amplitude / kPassosDesejados;
    const double grandeza = std::pow(10.0, std::floor(std::log10(bruto)));
    const double normal = bruto / grandeza;
    const double fator = normal <= 1 ? 1 : normal <= 2 ? 2 : normal <= 5 ? 5 : 10;
    return fator * grandeza;
}
}  // namespace

struct TGrafico::TLayout {
    QRectF Total;
    QRectF Titulo;
    QRectF Legenda;
    QRectF Area;
    QRectF TituloEsquerda;  // the axis title written upwards on the left
    QRectF TituloBase;      // the axis title under the plot
    TEscala Escala;
    QStringList Categorias;
    double LarguraRotulosCategorias = 0;  // bars: the labels on the left
    int SaltoRotulos = 1;                 // line: every n-th category is labelled
    // Per series and category: where the mark falls, none where no value.
    QVector<QVector<std::optional<QPointF>>> Pontos;
    QVector<QVector<std::optional<QRectF>>> Barras;
    QVector<QVector<int>> Indices;  // per series, the category of each point
    QFont Fonte;
    QFont FonteTitulo;

    double YDoValor(double v) const
    {
        return Area.bottom() - (v - Escala.Minimo) / (Escala.Maximo - Escala.Minimo) * Area.height();
    }
    double XDoValor(double v) const
    {
        return Area.left() + (v - Escala.Minimo) / (Escala.Maximo - Escala.Minimo) * Area.width();
    }
};

TGrafico::TGrafico(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

// ---- Data ---------------------------------------------------------------------------

void TGrafico::Limpar()
{
    FSeries.clear();
    update();
}

int TGrafico::AdicionarSerie(const QString& titulo, const QColor& cor)
{
    const int indice = int(FSeries.size());
    FSeries.append({titulo, cor.isValid() ? cor : CorPadrao(indice), {}});
    update();
    return indice;
}

void TGrafico::AdicionarPonto(int serie, const QString& rotulo, std::optional<double> valor, const QColor& cor)
{
    if (serie < 0 || serie >= FSeries.size())
        return;
    FSeries[serie].Pontos.append({rotulo, valor, cor});
    update();
}

void TGrafico::DefinirPontos(int serie, const QVector<TPontoGrafico>& pontos)
{
    if (serie < 0 || serie >= FSeries.size())
        return;
    FSeries[serie].Pontos = pontos;
    update();
}

QStringList TGrafico::Categorias() const
{
    QStringList r;
    IndicesCategorias(&r);
    return r;
}

QVector<QVector<int>> TGrafico::IndicesCategorias(QStringList* categorias) const
{
    // Series share a category by its label; within one series a label that
    // comes again (two users whose names read alike) is a category of its
    // own, so that every point keeps its mark.
    QStringList rotulos;
    QVector<QVector<int>> indices;
    for (const TSerieGrafico& s : FSeries) {
        QHash<QString, int> vistas;
        QVector<int> daSerie;
        for (const TPontoGrafico& p : s.Pontos) {
            const int ocorrencia = vistas[p.Rotulo]++;
            int c = -1;
            for (int i = 0, n = 0; i < rotulos.size(); ++i)
                if (rotulos[i] == p.Rotulo && n++ == ocorrencia) {
                    c = i;
                    break;
                }
            if (c < 0) {
                c = int(rotulos.size());
                rotulos << p.Rotulo;
            }
            daSerie << c;
        }
        indices << daSerie;
    }
    if (categorias)
        *categorias = rotulos;
    return indices;
}

// ---- Appearance ---------------------------------------------------------------------

void TGrafico::DefinirTipo(TTipoGrafico tipo)
{
    FTipo = tipo;
    update();
}

void TGrafico::DefinirTitulo(const QString& titulo)
{
    FTitulo = titulo;
    update();
}

void TGrafico::DefinirTituloCategorias(const QString& titulo)
{
    FTituloCategorias = titulo;
    update();
}

void TGrafico::DefinirTituloValores(const QString& titulo)
{
    FTituloValores = titulo;
    update();
}

void TGrafico::DefinirLegenda(TPosicaoLegenda posicao, Qt::Alignment alinhamento)
{
    FPosicaoLegenda = posicao;
    FAlinhamentoLegenda = alinhamento & Qt::AlignHorizontal_Mask;
    update();
}

void TGrafico::DefinirLinhasGrade(bool visiveis)
{
    FLinhasGrade = visiveis;
    update();
}

void TGrafico::DefinirMostrarValores(bool mostrar)
{
    FMostrarValores = mostrar;
    update();
}

void TGrafico::DefinirCores(const QColor& fundo, const QColor& texto, const QColor& grade)
{
    FCorFundo = fundo;
    FCorTexto = texto;
    FCorGrade = grade;
    update();
}

void TGrafico::DefinirFormato(std::function<QString(double)> formato)
{
    FFormato = std::move(formato);
    update();
}

QString TGrafico::FormatarValor(double valor) const
{
    if (FFormato)
        return FFormato(valor);
    static const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    return local.toString(valor, 'f', Inteiro(valor) ? 0 : 2);
}

QColor TGrafico::CorPadrao(int indice)
{
    static const QColor cores[] = {QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44),
                                   QColor(214, 39, 40),  QColor(148, 103, 189), QColor(140, 86, 75)};
    constexpr int n = int(std::size(cores));
    return cores[((indice % n) + n) % n];
}

// ---- Layout -------------------------------------------------------------------------

TGrafico::TEscala TGrafico::Escala() const
{
    double minimo = 0, maximo = 0;
    bool inteiros = true;
    for (const TSerieGrafico& s : FSeries)
        for (const TPontoGrafico& p : s.Pontos)
            if (p.Valor && std::isfinite(*p.Valor)) {
                minimo = std::min(minimo, *p.Valor);
                maximo = std::max(maximo, *p.Valor);
                inteiros = inteiros && Inteiro(*p.Valor);
            }
    if (maximo - minimo <= 0)
        maximo = minimo + 1;  // nothing but zeros: a flat line at the bottom
    TEscala e;
    e.Passo = PassoRedondo(maximo - minimo);
    if (inteiros)
        e.Passo = std::max(e.Passo, 1.0);
    e.Minimo = std::floor(minimo / e.Passo) * e.Passo;
    e.Maximo = std::ceil(maximo / e.Passo) * e.Passo;
    if (e.Maximo <= e.Minimo)
        e.Maximo = e.Minimo + e.Passo;
    return e;
}

TGrafico::TLayout TGrafico::Calcular(const QRect& retangulo) const
{
    TLayout l;
    l.Total = QRectF(retangulo);
    l.Fonte = font();
    l.FonteTitulo = font();
    l.FonteTitulo.setBold(true);
    l.FonteTitulo.setPointSizeF(l.Fonte.pointSizeF() > 0 ? l.Fonte.pointSizeF() * 1.2 : 11);
    l.Escala = Escala();
    l.Indices = IndicesCategorias(&l.Categorias);
    const QVector<QVector<int>>& indices = l.Indices;
    const QFontMetricsF fm(l.Fonte);
    const double alturaTexto = fm.height();

    QRectF livre = l.Total.adjusted(kMargem, kMargem, -kMargem, -kMargem);
    if (!FTitulo.isEmpty()) {
        const double h = QFontMetricsF(l.FonteTitulo).height();
        l.Titulo = QRectF(livre.left(), livre.top(), livre.width(), h);
        livre.setTop(livre.top() + h + kEspaco);
    }
    if (FPosicaoLegenda != plOculta && !FSeries.isEmpty()) {
        double largura = 0;
        for (const TSerieGrafico& s : FSeries)
            largura += kAmostra + kEspaco + fm.horizontalAdvance(s.Titulo) + 3 * kEspaco;
        largura = std::min(largura, livre.width());
        double x = livre.left();
        if (FAlinhamentoLegenda & Qt::AlignRight)
            x = livre.right() - largura;
        else if (FAlinhamentoLegenda & Qt::AlignHCenter)
            x = livre.left() + (livre.width() - largura) / 2;
        if (FPosicaoLegenda == plTopo) {
            l.Legenda = QRectF(x, livre.top(), largura, alturaTexto);
            livre.setTop(livre.top() + alturaTexto + kEspaco);
        } else {
            l.Legenda = QRectF(x, livre.bottom() - alturaTexto, largura, alturaTexto);
            livre.setBottom(livre.bottom() - alturaTexto - kEspaco);
        }
    }

    // The axis titles take a line each: the left one is written upwards.
    if (!FTituloValores.isEmpty() || !FTituloCategorias.isEmpty()) {
        const QString& esquerda = FTipo == tgLinha ? FTituloValores : FTituloCategorias;
        const QString& base = FTipo == tgLinha ? FTituloCategorias : FTituloValores;
        if (!esquerda.isEmpty()) {
            l.TituloEsquerda = QRectF(livre.left(), livre.top(), alturaTexto, livre.height());
            livre.setLeft(livre.left() + alturaTexto + kEspaco);
        }
        if (!base.isEmpty()) {
            l.TituloBase = QRectF(livre.left(), livre.bottom() - alturaTexto, livre.width(), alturaTexto);
            livre.setBottom(livre.bottom() - alturaTexto - kEspaco);
        }
    }

    const int passos = int(std::lround((l.Escala.Maximo - l.Escala.Minimo) / l.Escala.Passo));
    double larguraValores = 0;
    for (int i = 0; i <= passos; ++i)
        larguraValores = std::max(larguraValores,
                                  fm.horizontalAdvance(FormatarValor(l.Escala.Minimo + i * l.Escala.Passo)));
    const int n = int(l.Categorias.size());

    if (FTipo == tgLinha) {
        livre.setLeft(livre.left() + larguraValores + kEspaco);
        livre.setBottom(livre.bottom() - alturaTexto - kEspaco);
        // Room above the highest point for its value.
        livre.setTop(livre.top() + (FMostrarValores ? alturaTexto : alturaTexto / 2));
        livre.setRight(livre.right() - larguraValores / 2);
        l.Area = livre;
        if (n > 0) {
            double maiorRotulo = 0;
            for (const QString& c : l.Categorias)
                maiorRotulo = std::max(maiorRotulo, fm.horizontalAdvance(c));
            const double faixa = l.Area.width() / n;
            l.SaltoRotulos = std::max(1, int(std::ceil((maiorRotulo + kEspaco) / std::max(faixa, 1.0))));
        }
    } else {
        double maiorRotulo = 0;
        for (const QString& c : l.Categorias)
            maiorRotulo = std::max(maiorRotulo, fm.horizontalAdvance(c));
        l.LarguraRotulosCategorias = std::min(maiorRotulo, livre.width() * 0.4);
        livre.setLeft(livre.left() + l.LarguraRotulosCategorias + kEspaco);
        livre.setBottom(livre.bottom() - alturaTexto - kEspaco);
        livre.setRight(livre.right() - std::max(larguraValores / 2, FMostrarValores ? larguraValores + kEspaco : 0));
        l.Area = livre;
    }

    // The marks.
    const int ns = int(FSeries.size());
    l.Pontos.resize(ns);
    l.Barras.resize(ns);
    if (n == 0 || l.Area.width() <= 0 || l.Area.height() <= 0)
        return l;
    for (int s = 0; s < ns; ++s) {
        l.Pontos[s].resize(n);
        l.Barras[s].resize(n);
        for (int i = 0; i < FSeries[s].Pontos.size(); ++i) {
            const TPontoGrafico& p = FSeries[s].Pontos[i];
            if (!p.Valor || !std::isfinite(*p.Valor))
                continue;
            const int c = indices[s][i];
            if (FTipo == tgLinha) {
                const double x = l.Area.left() + (c + 0.5) * l.Area.width() / n;
                l.Pontos[s][c] = QPointF(x, l.YDoValor(*p.Valor));
            } else {
                const double faixa = l.Area.height() / n;
                const double grupo = faixa * 0.7;
                const double altura = grupo / ns;
                const double y = l.Area.top() + c * faixa + (faixa - grupo) / 2 + s * altura;
                const double x0 = l.XDoValor(std::max(0.0, l.Escala.Minimo));
                const double x1 = l.XDoValor(*p.Valor);
                l.Barras[s][c] = QRectF(QPointF(std::min(x0, x1), y), QPointF(std::max(x0, x1), y + altura));
            }
        }
    }
    return l;
}

TGeometriaGrafico TGrafico::Geometria(const QSize& tamanho) const
{
    const TLayout l = Calcular(QRect(QPoint(0, 0), tamanho));
    TGeometriaGrafico g;
    g.Area = l.Area;
    g.Categorias = l.Categorias;
    for (int s = 0; s < l.Pontos.size(); ++s) {
        QVector<QPointF> pontos;
        for (const auto& p : l.Pontos[s])
            if (p)
                pontos << *p;
        g.Pontos << pontos;
        QVector<QRectF> barras;
        for (const auto& b : l.Barras[s])
            if (b)
                barras << *b;
        g.Barras << barras;
    }
    return g;
}

// ---- Drawing ------------------------------------------------------------------------

void TGrafico::Desenhar(QPainter& p, const QRect& retangulo) const
{
    const TLayout l = Calcular(retangulo);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(retangulo, FCorFundo);
    p.setFont(l.Fonte);
    p.setPen(FCorTexto);
    if (!FTitulo.isEmpty()) {
        p.setFont(l.FonteTitulo);
        p.drawText(l.Titulo, Qt::AlignCenter, FTitulo);
        p.setFont(l.Fonte);
    }
    DesenharLegenda(p, l);
    DesenharEixos(p, l);
    DesenharMarcas(p, l);
    p.restore();
}

void TGrafico::DesenharLegenda(QPainter& p, const TLayout& l) const
{
    if (l.Legenda.isNull())
        return;
    const QFontMetricsF fm(l.Fonte);
    double x = l.Legenda.left();
    for (const TSerieGrafico& s : FSeries) {
        const QRectF amostra(x, l.Legenda.center().y() - kAmostra / 2, kAmostra, kAmostra);
        p.fillRect(amostra, s.Cor);
        x += kAmostra + kEspaco;
        const double largura = fm.horizontalAdvance(s.Titulo);
        p.setPen(FCorTexto);
        p.drawText(QRectF(x, l.Legenda.top(), largura + 1, l.Legenda.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   s.Titulo);
        x += largura + 3 * kEspaco;
    }
}

void TGrafico::DesenharEixos(QPainter& p, const TLayout& l) const
{
    if (l.Area.width() <= 0 || l.Area.height() <= 0)
        return;
    const QFontMetricsF fm(l.Fonte);
    const double h = fm.height();
    const int passos = int(std::lround((l.Escala.Maximo - l.Escala.Minimo) / l.Escala.Passo));
    const bool linha = FTipo == tgLinha;

    // Value steps: grid lines and their labels.
    for (int i = 0; i <= passos; ++i) {
        const double v = l.Escala.Minimo + i * l.Escala.Passo;
        const QString texto = FormatarValor(v);
        if (linha) {
            const double y = l.YDoValor(v);
            if (FLinhasGrade && i > 0) {
                p.setPen(QPen(FCorGrade, 1));
                p.drawLine(QPointF(l.Area.left(), y), QPointF(l.Area.right(), y));
            }
            p.setPen(FCorTexto);
            p.drawText(QRectF(l.Total.left(), y - h / 2, l.Area.left() - kEspaco - l.Total.left(), h),
                       Qt::AlignRight | Qt::AlignVCenter, texto);
        } else {
            const double x = l.XDoValor(v);
            if (FLinhasGrade && i > 0) {
                p.setPen(QPen(FCorGrade, 1));
                p.drawLine(QPointF(x, l.Area.top()), QPointF(x, l.Area.bottom()));
            }
            p.setPen(FCorTexto);
            const double w = fm.horizontalAdvance(texto) + 2;
            p.drawText(QRectF(x - w / 2, l.Area.bottom() + kEspaco, w, h), Qt::AlignCenter, texto);
        }
    }

    // Category labels.
    const int n = int(l.Categorias.size());
    p.setPen(FCorTexto);
    for (int c = 0; c < n; ++c) {
        if (linha) {
            if (c % l.SaltoRotulos != 0)
                continue;
            const double faixa = l.Area.width() / n;
            const double x = l.Area.left() + (c + 0.5) * faixa;
            const double w = std::max(faixa * l.SaltoRotulos, fm.horizontalAdvance(l.Categorias[c]) + 2);
            p.drawText(QRectF(x - w / 2, l.Area.bottom() + kEspaco, w, h), Qt::AlignCenter, l.Categorias[c]);
        } else {
            const double faixa = l.Area.height() / n;
            const QRectF r(l.Area.left() - kEspaco - l.LarguraRotulosCategorias, l.Area.top() + c * faixa,
                           l.LarguraRotulosCategorias, faixa);
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter,
                       fm.elidedText(l.Categorias[c], Qt::ElideRight, l.LarguraRotulosCategorias));
        }
    }

    // The axes themselves.
    p.setPen(QPen(FCorTexto, 1));
    p.drawLine(l.Area.bottomLeft(), l.Area.bottomRight());
    p.drawLine(l.Area.bottomLeft(), l.Area.topLeft());

    // Axis titles: the bottom one centred under the plot, the left one upwards.
    const QString& esquerda = linha ? FTituloValores : FTituloCategorias;
    const QString& base = linha ? FTituloCategorias : FTituloValores;
    if (!base.isEmpty())
        p.drawText(QRectF(l.Area.left(), l.TituloBase.top(), l.Area.width(), l.TituloBase.height()),
                   Qt::AlignCenter, base);
    if (!esquerda.isEmpty()) {
        p.save();
        p.translate(l.TituloEsquerda.left(), l.Area.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-l.Area.height() / 2, 0, l.Area.height(), l.TituloEsquerda.width()), Qt::AlignCenter,
                   esquerda);
        p.restore();
    }
}

void TGrafico::DesenharMarcas(QPainter& p, const TLayout& l) const
{
    const QFontMetricsF fm(l.Fonte);
    for (int s = 0; s < l.Pontos.size(); ++s) {
        const QColor cor = FSeries[s].Cor;
        if (FTipo == tgLinha) {
            const auto& pontos = l.Pontos[s];
            // Only neighbouring categories are joined: a missing value breaks the line.
            p.setPen(QPen(cor, 2));
            for (int c = 1; c < pontos.size(); ++c)
                if (pontos[c - 1] && pontos[c])
                    p.drawLine(*pontos[c - 1], *pontos[c]);
            p.setPen(Qt::NoPen);
            p.setBrush(cor);
            for (const auto& ponto : pontos)
                if (ponto)
                    p.drawEllipse(*ponto, kRaioPonto, kRaioPonto);
        } else {
            p.setPen(Qt::NoPen);
            // A bar in its point's own colour, else in the series' one.
            for (int i = 0; i < FSeries[s].Pontos.size(); ++i) {
                const TPontoGrafico& ponto = FSeries[s].Pontos[i];
                const int c = l.Indices[s][i];
                if (c < l.Barras[s].size() && l.Barras[s][c])
                    p.fillRect(*l.Barras[s][c], ponto.Cor.isValid() ? ponto.Cor : cor);
            }
        }
        if (!FMostrarValores)
            continue;
        p.setPen(FCorTexto);
        for (int i = 0; i < FSeries[s].Pontos.size(); ++i) {
            const TPontoGrafico& ponto = FSeries[s].Pontos[i];
            if (!ponto.Valor)
                continue;
            const int c = l.Indices[s][i];
            const QString texto = FormatarValor(*ponto.Valor);
            const double w = fm.horizontalAdvance(texto) + 2;
            if (FTipo == tgLinha && c < l.Pontos[s].size() && l.Pontos[s][c]) {
                const QPointF pt = *l.Pontos[s][c];
                p.drawText(QRectF(pt.x() - w / 2, pt.y() - kRaioPonto - fm.height(), w, fm.height()),
                           Qt::AlignCenter, texto);
            } else if (FTipo == tgBarrasHorizontais && c < l.Barras[s].size() && l.Barras[s][c]) {
                const QRectF b = *l.Barras[s][c];
                p.drawText(QRectF(b.right() + kEspaco, b.center().y() - fm.height() / 2, w, fm.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, texto);
            }
        }
    }
    p.setBrush(Qt::NoBrush);
}

QImage TGrafico::Imagem(const QSize& tamanho) const
{
    QImage imagem(tamanho, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(FCorFundo);
    QPainter p(&imagem);
    Desenhar(p, QRect(QPoint(0, 0), tamanho));
    return imagem;
}

void TGrafico::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Desenhar(p, rect());
}
