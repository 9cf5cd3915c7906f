#pragma once
#include "app/uFrmPadrao.h"
#include "core/uDataPacket.h"
#include "reports/uGradeRelatorioEstoque.h"

class QComboBox;
class QLabel;
class TClientDataSet;
class TProjetoRelatorio;
class TRelatorio;

// The occupation of the picking addresses: every picking address of one or
// all sectors (all of them, the empty or the occupied ones) with its product,
// the stock there and its volume; blocked addresses in red. Search, print and
// export from the start; the grid keeps the last search until the next one.
class TfrmRelatorioEnderecamentoPicking : public TfrmPadrao {
    Q_OBJECT
public:
    enum TStatus { sTodos = 0, sVazios = 1, sOcupados = 2 };

    explicit TfrmRelatorioEnderecamentoPicking(QWidget* parent = nullptr);
    ~TfrmRelatorioEnderecamentoPicking() override;

    void Pesquisar() override;
    void Imprimir() override;
    void Exportar() override;

    // What the printed report reads: the grid's rows with Endereco (masked),
    // nmEndereco, nmEnderecoSetor, cdProduto, nmProduto, estoque, "Volume m3"
    // and Status.
    TDataPacket dscEnderecamento() const;
    // The printed report "Enderecamento": its title and columns (the rows are
    // those of dscEnderecamento).
    static void RelatorioEnderecamento(TRelatorio& r);
    // The report project's layout "Enderecamento": the connection
    // dscEnderecamento under the columns above.
    static TRelatorio LayoutEnderecamento(const TProjetoRelatorio& pProjeto, QString& pLegenda);

    QComboBox* cbbSetor;
    QComboBox* cbbStatus;
    TGradeRelatorio* dbgEstoque;
    TClientDataSet* cdsEnderecos;
    TClientDataSet* cdsSetores;
    QLabel* lblTotal;

protected:
    // The picking-address display mask, read at every search.
    QString vgMascaraPicking;

private:
    void CarregarSetores();
    void AtualizarTotal();
    QVariant PapelCelula(int linha, int campo, int papel) const;
};
