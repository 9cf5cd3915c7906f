#pragma once
#include "app/uFrmPadrao.h"
#include "core/uDataPacket.h"
#include "reports/labels/uTEtiquetaControlados.h"
#include "reports/labels/uTImpressora.h"

#include <QColor>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableView;
class TClientDataSet;
class TDataSetModel;

// The lot labels of controlled products: finds the lots of open receipts
// still being tallied ("Pendente"), of receipts closed in a period
// ("Conferida") or of a product's stock, lets the operator choose them and
// change how many labels each gets, prints them on strips of three on the
// station's Zebra printer and marks each printed lot of its receipt, the
// mark the check-in needs to close a receipt with controlled products.
//
// The printer language (ESTACAO/Impressora: 1 EPL2, 2 ZPL II) and the
// offsets of the three labels (ETQZEBRA/ColIni1..3) come from the station
// file when the form is created; the port is the station printer's.
class TFrmEtiquetaControlados : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmEtiquetaControlados(QWidget* parent = nullptr);
    ~TFrmEtiquetaControlados() override;

    void Pesquisar() override;
    void Imprimir() override;
    void Exportar() override;

    // Ticks or unticks every printable row, as the caption of the box says.
    void SelecionarTodos();
    // A click on a cell of the grid (visible row, column).
    void CliqueGrade(int pLinha, int pColuna);

    // The grid's rows (closed until a search).
    TClientDataSet& Dados() const { return *CdsEtqControlados; }
    int vPortPrint() const { return FPortPrint; }
    const TColunasControlados& Colunas() const { return FColunas; }
    // The pause after each strip sent (tests take it away).
    void DefinirEsperaImpressora(TImpressora::TEspera pEspera) { FEspera = std::move(pEspera); }

    // Row background colours: lots that cannot be printed in red, the
    // others in two alternating blues so that a row is easy to follow.
    static const QColor kCorNaoImprimivel;
    static const QColor kCorImpar;
    static const QColor kCorPar;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void FiltroAlterado();
    void CampoFiltroDeixado();
    void FecharGrade();
    void AtualizarTotal();
    void TipoEntradaAlterado();
    bool LinhaImprimivel(int pLinha) const;
    TDataPacket ComMarcacao(const TDataPacket& pPacote);
    QVariant PapelGrade(int pLinha, int pCampo, int pPapel) const;

    int FPortPrint = 0;
    TColunasControlados FColunas;
    TImpressora::TEspera FEspera;

    QLineEdit* EdtCdProduto;
    QLabel* LblProduto;
    QLineEdit* edtNotaFiscal;
    QLineEdit* edtCodigoEntrada;
    QGroupBox* RgEntrada;
    QRadioButton* rbPendente;
    QRadioButton* rbConferida;
    QGroupBox* GbConferida;
    QLineEdit* EdtDataInicial;
    QLineEdit* EdtDataFinal;
    QCheckBox* ChkGetEstoque;
    QCheckBox* ChkSelecionarReg;
    QCheckBox* ChkForcarSalto;
    QLabel* lblTotalRegistros;
    QLabel* LblRegistro;
    QTableView* DbgEtqControlados;
    TClientDataSet* CdsPesqEtqControlados;
    TClientDataSet* CdsEtqControlados;
    TDataSetModel* FModelo;
};
