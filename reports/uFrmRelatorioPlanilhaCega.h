#pragma once
#include "app/uFrmPadrao.h"
#include "core/uDataPacket.h"
#include "reports/uRelatorio.h"

#include <QDateTime>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TFornecedor;
class TGradeRelatorio;
class TProjetoRelatorio;

// The receipt a blind tally sheet heads.
struct TCabecalhoPlanilhaCega {
    int CdEntrada = 0;
    QDateTime DtEntrada;
    QString NrNotaFiscal;
    QDate DtNotaFiscal;
    QString NmEntradaTipo;
    QString NmFornecedor;
};

// The blind tally sheet: for each open receipt ticked in the grid, one sheet
// with its products (packaging, volume, manufacturer, barcode endings and
// picking address) and one blank line per invoice lot, so that the checker
// writes down what is really on the truck without seeing what the invoice
// says. One ticked receipt goes to the preview, several straight to the
// printer; every printed receipt takes print status 2 ("printed").
class TfrmRelatorioPlanilhaCega : public TfrmPadrao {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 21;

    explicit TfrmRelatorioPlanilhaCega(QWidget* parent = nullptr);
    ~TfrmRelatorioPlanilhaCega() override;

    void Pesquisar() override;
    void Imprimir() override;

    // Loads the supplier of the code typed or chosen and shows its name.
    void CarregarFornecedor(const QString& pCodigo);
    // Ticks or unticks the current receipt.
    void AlternarAtual();
    // Sets every receipt's tick to the "Todos" box's state.
    void MarcarTodos();

    TFornecedor* Fornecedor() const { return vgFornecedor.get(); }

    // The sheet of one receipt: its products by name (as the query gives
    // them), each followed by a blank line per invoice lot (one at least).
    // The picking address printed is the products' Endereco when they carry
    // it already masked (the report project's connection), else nmEndereco
    // under pMascara.
    static TRelatorio PlanilhaCega(const TCabecalhoPlanilhaCega& pEntrada, const TDataPacket& pProdutos,
                                   const TDataPacket& pLotes, const TDataPacket& pEANs,
                                   const QString& pMascara = QString());
    // The report project's layout "PlanilhaCega": the receipt the connection
    // dscPlanilhaCegaEntradas is on, with dscPlanilhaCegaProdutos,
    // dscPlanilhaCegaLotes and dscPlanilhaCegaEANs.
    static TRelatorio LayoutPlanilhaCega(const TProjetoRelatorio& pProjeto, QString& pLegenda);

    QLineEdit* edtCodigoEntrada;
    QLineEdit* edtNotaFiscal;
    QLineEdit* edtDataEntradaIni;
    QLineEdit* edtDataEntradaFim;
    QComboBox* cbbImpressao;
    QLineEdit* edtCodigoFornecedor;
    QPushButton* btnPesquisar;
    QLineEdit* edtFornecedor;
    TGradeRelatorio* dbgEntradas;
    QCheckBox* chkTodos;
    TClientDataSet* cdsEntradas;
    TClientDataSet* cdsImpressaoStatus;

protected:
    void LimparVariaveis() override;
    bool eventFilter(QObject* alvo, QEvent* evento) override;

private:
    void CarregarStatusImpressao();
    void PesquisarFornecedor();
    void CodigoFornecedorAlterado();
    void FiltroAlterado();
    void AtualizarAtalhos();
    void CliqueGrade(const QModelIndex& pIndice);
    void ImprimirEntrada(const TDataPacket& pMarcadas, int pLinha, bool pVisualizar);
    QVariant PapelCelula(int pLinha, int pCampo, int pPapel) const;

    std::unique_ptr<TFornecedor> vgFornecedor;
    QString vgMascaraPicking;
};
