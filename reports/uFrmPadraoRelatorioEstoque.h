#pragma once
#include "app/uFrmPadrao.h"
#include "core/uDataPacket.h"
#include "reports/uGradeRelatorioEstoque.h"

#include <QDateTime>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class TClientDataSet;
class TProduto;

// The base of the stock-state reports: the lots held in one stock state,
// filtered by product and lot, with totals, expiry colours, a printout and a
// spreadsheet export. Each report loads its rows in CarregarEstoque.
//
// Search (F5), print and export from the start (print and export do nothing
// while the grid is empty). The grid keeps the last search until the next
// one.
class TfrmPadraoRelatorioEstoque : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmPadraoRelatorioEstoque(const QString& nomeClasse, QWidget* parent = nullptr);
    ~TfrmPadraoRelatorioEstoque() override;

    void Pesquisar() override;
    void Imprimir() override;
    void Exportar() override;

    void CarregarProduto(const QString& texto);
    TProduto* vgProduto() const { return FFiltroProduto->Produto(); }

    // The background of a cell by its column and the lot's expiry, as of `agora`:
    // balance green, reserved grey; other columns light red once expired (on
    // the day itself too), light yellow within six months, else white.
    static QColor CorCelula(const QString& campo, const QDate& vencimento, const QDateTime& agora);

    QLineEdit* edtCodigo;
    QPushButton* btnPesquisar;
    QLineEdit* edtProduto;
    QLineEdit* edtLote;
    TGradeRelatorio* dbgEstoque;
    TClientDataSet* cdsEstoque;
    QLabel* lblEstoqueTotal;
    QLabel* lblEstoqueReservado;
    QLabel* lblSaldoTotal;

protected:
    // Loads cdsEstoque for vgCodigoProduto and vgLote (through AbrirEstoque).
    virtual void CarregarEstoque() {}
    // The grid's columns, in order: code, product, lot, expiry and the quantities.
    virtual QList<TColunaGrade> ColunasGrade() const;
    // The computed fields of each row: the base adds the balance (qtSaldo).
    virtual void CalcularCampos(TDataPacket& dados) const;
    // Opens cdsEstoque on the listed rows with their computed fields.
    void AbrirEstoque(const TDataPacket& dados);

    void LimparVariaveis() override;
    void AtualizarTotais();

    // The filters of the last search: the product code (empty: all) and the lot text.
    QString vgCodigoProduto;
    QString vgLote;

private:
    QVariant PapelCelula(int linha, int campo, int papel) const;

    TFiltroProduto* FFiltroProduto;
};
