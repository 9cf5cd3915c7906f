#pragma once
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

// One value of a series: its category (a day, a month, a user...) and the
// value, or none where nothing was measured (a gap in a line). A bar drawn in
// a colour of its own (one shade per user) has Cor; an invalid colour takes
// the series' one.
struct TPontoGrafico {
    QString Rotulo;
    std::optional<double> Valor;
    QColor Cor = QColor();
};

struct TSerieGrafico {
    QString Titulo;
    QColor Cor;
    QVector<TPontoGrafico> Pontos;
};

// Where the painted marks of a chart fall at a given size: what paintEvent
// draws, offered so that callers (and tests) can find a point or a bar.
struct TGeometriaGrafico {
    QRectF Area;                       // the plot area inside the axes
    QStringList Categorias;            // in the order they are drawn
    QVector<QVector<QPointF>> Pontos;  // line: per series, one per present value
    QVector<QVector<QRectF>> Barras;   // horizontal bars: per series, one per present value
};

// A small painted chart: one or more series over shared categories, drawn
// as lines (categories along the bottom) or as horizontal bars (categories
// down the left side, one bar per series in each category). The value axis
// starts at zero (lower when a value is negative) and is divided in round
// steps. Missing values leave a gap in the line and no bar.
//
// The widget paints itself; Desenhar paints the same chart on any painter
// (a printer page), Imagem renders it to an image.
class TGrafico : public QWidget {
    Q_OBJECT
public:
    enum TTipoGrafico { tgLinha, tgBarrasHorizontais };
    enum TPosicaoLegenda { plOculta, plTopo, plBase };

    explicit TGrafico(QWidget* parent = nullptr);

    // ---- Data -------------------------------------------------------------------
    // Removes every series.
    void Limpar();
    // A new empty series; an invalid colour takes the next of the palette.
    // Returns its index.
    int AdicionarSerie(const QString& titulo, const QColor& cor = QColor());
    void AdicionarPonto(int serie, const QString& rotulo, std::optional<double> valor, const QColor& cor = QColor());
    // Replaces the points of a series at once.
    void DefinirPontos(int serie, const QVector<TPontoGrafico>& pontos);
    const QVector<TSerieGrafico>& Series() const { return FSeries; }
    // Every series' labels, in the order they first appear; a label repeated
    // within a series is repeated here (one category per point).
    QStringList Categorias() const;

    // ---- Appearance ------------------------------------------------------------
    void DefinirTipo(TTipoGrafico tipo);
    TTipoGrafico Tipo() const { return FTipo; }
    void DefinirTitulo(const QString& titulo);
    const QString& Titulo() const { return FTitulo; }
    // The axis of the categories ("Dias") and of the values ("Unidades").
    void DefinirTituloCategorias(const QString& titulo);
    const QString& TituloCategorias() const { return FTituloCategorias; }
    void DefinirTituloValores(const QString& titulo);
    const QString& TituloValores() const { return FTituloValores; }
    // The legend lists the series; its horizontal alignment takes
    // Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    void DefinirLegenda(TPosicaoLegenda posicao, Qt::Alignment alinhamento = Qt::AlignRight);
    TPosicaoLegenda PosicaoLegenda() const { return FPosicaoLegenda; }
    // Lines across the plot at each step of the value axis.
    void DefinirLinhasGrade(bool visiveis);
    bool LinhasGrade() const { return FLinhasGrade; }
    // The value written beside each point or at the end of each bar.
    void DefinirMostrarValores(bool mostrar);
    void DefinirCores(const QColor& fundo, const QColor& texto, const QColor& grade);
    const QColor& CorFundo() const { return FCorFundo; }
    // How values are written on the axis and beside the marks; by default
    // with thousands separators and the decimals the value needs (up to 2).
    void DefinirFormato(std::function<QString(double)> formato);
    QString FormatarValor(double valor) const;

    // ---- Drawing ---------------------------------------------------------------
    TGeometriaGrafico Geometria(const QSize& tamanho) const;
    void Desenhar(QPainter& p, const QRect& retangulo) const;
    QImage Imagem(const QSize& tamanho) const;
    // The palette series take when no colour is given.
    static QColor CorPadrao(int indice);

private:
    // Per series, the category of each of its points.
    QVector<QVector<int>> IndicesCategorias(QStringList* categorias) const;

public:

    QSize sizeHint() const override { return {600, 360}; }
    QSize minimumSizeHint() const override { return {200, 150}; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    struct TEscala {
        double Minimo = 0;
        double Maximo = 1;
        double Passo = 1;
    };
    struct TLayout;

    TEscala Escala() const;
    TLayout Calcular(const QRect& retangulo) const;
    void DesenharLegenda(QPainter& p, const TLayout& l) const;
    void DesenharEixos(QPainter& p, const TLayout& l) const;
    void DesenharMarcas(QPainter& p, const TLayout& l) const;

    QVector<TSerieGrafico> FSeries;
    TTipoGrafico FTipo = tgLinha;
    QString FTitulo;
    QString FTituloCategorias;
    QString FTituloValores;
    TPosicaoLegenda FPosicaoLegenda = plTopo;
    Qt::Alignment FAlinhamentoLegenda = Qt::AlignRight;
    bool FLinhasGrade = true;
    bool FMostrarValores = false;
    QColor FCorFundo = Qt::white;
    QColor FCorTexto = QColor(40, 40, 40);
    QColor FCorGrade = QColor(220, 220, 220);
    std::function<QString(double)> FFormato;
};
