#pragma once
#include "reports/labels/uTEtiqueta.h"

#include <QList>
#include <QString>
#include <functional>

// The horizontal offsets of the three labels of a strip, in tenths of a
// millimetre, from the station file (section ETQZEBRA, keys ColIni1..ColIni3).
struct TColunasControlados {
    int ColIni1 = 0;
    int ColIni2 = 0;
    int ColIni3 = 0;
};

// One strip of the label printer loaded with the small lot labels of
// controlled products: up to three labels side by side, each with the product
// code and name on two lines, the lot number as a Code 128 barcode and the
// lot number in large type. A strip is one print job.
//
// Positions and sizes are given in tenths of a millimetre, as the layout was
// always measured, and written to the printer in dots of a 300 dpi head; no
// element of a label overlaps another (a text line that would reach the next
// element pushes it down, and a barcode gives up height to keep its foot).
// Zebra printers only: a Datamax station has no command set for these labels
// and is refused.
class TEtiquetaControlados : public TEtiqueta {
public:
    static constexpr int kEtiquetasPorFaixa = 3;
    static constexpr int kDpi = 300;
    static constexpr int kTemperatura = 10;
    // Characters of "code name" per text line, broken at blanks (a word longer
    // than a line fills it); what passes two lines is not printed.
    static constexpr int kTamanhoLinha = 23;
    // A lot number longer than this does not fit the label.
    static constexpr int kTamanhoMaximoLote = 15;

    using TColunas = TColunasControlados;

    explicit TEtiquetaControlados(const TColunas& pColunas);

    // Puts the lot's label at the next free position of the strip; a full
    // strip refuses.
    void Adicionar(qint64 pCdProduto, const QString& pNmProduto, const QString& pNmLote);
    // The blank texts of an empty strip, which make the printer feed one
    // whole strip.
    void AdicionarSalto();

    int Quantidade() const { return FQuantidade; }
    bool Cheia() const { return FQuantidade >= kEtiquetasPorFaixa; }
    bool Vazia() const { return FElementos.isEmpty(); }
    // Media fed after the strip, in tenths of a millimetre.
    int Avanco() const { return FAvanco; }
    void SetAvanco(int pAvanco) { FAvanco = pAvanco; }

    // Where the label of that position (1 to 3) starts, in tenths of a millimetre.
    int Coluna(int pPosicao) const;
    // Line 1 or 2 of "code name" as the label prints it.
    static QString LinhaProduto(qint64 pCdProduto, const QString& pNmProduto, int pLinha);
    static bool LoteImprimivel(const QString& pNmLote) { return pNmLote.size() <= kTamanhoMaximoLote; }
    // Tenths of a millimetre in dots of the printer head (never negative).
    static int Pontos(int pDecimosMm);

protected:
    QStringList ComandosDataMax() const override;
    QStringList ComandosZebraEPL2() const override;
    QStringList ComandosZebraZPL2() const override;

private:
    struct TElemento {
        bool Barras = false;
        int Vertical = 0;
        int Horizontal = 0;
        int Fonte = 1;
        int MultH = 1;
        int MultV = 1;
        int Altura = 0;  // barcodes
        QString Valor;
    };
    void Texto(int pFonte, int pMultH, int pMultV, int pVertical, int pHorizontal, const QString& pValor);
    // Where each element is printed, in dots: its top row and its height (a
    // text's in the printer's font, a barcode's bars).
    struct TPosicao {
        int Topo = 0;
        int Altura = 0;
    };
    QList<TPosicao> Posicoes() const;

    TColunas FColunas;
    QList<TElemento> FElementos;
    int FQuantidade = 0;
    int FAvanco = 0;
};

// Prints the chosen lot rows on strips of three, in order: each row gets as
// many labels as its quantity, labels of different rows share a strip, a
// full strip goes out at once (no advance) and the last, partial strip at
// the end (advance 5). A row is reported printed only after every strip
// holding one of its labels has been sent, so a failure at the printer never
// leaves a lot marked whose label did not go out; a row without labels is
// reported when it is reached. The optional blank strip is fed once, after
// the last row.
class TImpressaoControlados {
public:
    static constexpr int kAvancoFinal = 5;

    struct TLinha {
        qint64 CdProduto = 0;
        QString NmProduto;
        QString NmLote;
        int Quantidade = 0;
    };
    using TEnviar = std::function<void(const TEtiquetaControlados&)>;
    // The index of the row in the list printed.
    using TMarcar = std::function<void(int pIndice)>;

    TImpressaoControlados(const TEtiquetaControlados::TColunas& pColunas, TEnviar pEnviar, TMarcar pMarcar);

    // A failure to send stops at once and passes on.
    void Imprimir(const QList<TLinha>& pLinhas, bool pSaltoFinal);

    // The port answers: its device (or file) can be opened for writing now,
    // without waiting and without creating anything.
    static bool PortaPronta(const QString& pPorta);

private:
    void Enviar(TEtiquetaControlados& pFaixa, int pAvanco);

    TEtiquetaControlados::TColunas FColunas;
    TEnviar FEnviar;
    TMarcar FMarcar;
    QList<int> FAguardando;
};
