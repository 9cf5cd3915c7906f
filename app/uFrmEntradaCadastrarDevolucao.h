#pragma once
#include "app/uFrmEntradaCadastrarMotivo.h"

// The units of one product of the receipt that go back to the supplier, per
// lot and return reason. The check-in window tests function 17 before
// opening it and reloads its grid after.
class TfrmEntradaCadastrarDevolucao : public TfrmEntradaCadastrarMotivo {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 17;

    TfrmEntradaCadastrarDevolucao(TEntrada* pEntrada, TProduto* pProduto, QWidget* parent = nullptr);
    ~TfrmEntradaCadastrarDevolucao() override;

    // Shows the dialog modally for the receipt's product and frees it.
    static void Executar(TEntrada& pEntrada, TProduto& pProduto, QWidget* parent = nullptr);

protected:
    TDataPacket ListarMotivos() const override;
    TDataPacket ListarRegistrados() const override;
    void Registrar(int pCodigoLote, int pCodigoMotivo, int pQuantidade) override;
    void Remover(int pCodigoLote, int pCodigoMotivo) override;

private:
    static TDescricao Descricao();
};
