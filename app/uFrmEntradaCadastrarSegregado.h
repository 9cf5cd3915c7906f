#pragma once
#include "app/uFrmEntradaCadastrarMotivo.h"

// The units of one product of the receipt that are set aside as segregated
// stock, per lot and segregation reason. The check-in window tests function 7
// before opening it and reloads its grid after.
class TfrmEntradaCadastrarSegregado : public TfrmEntradaCadastrarMotivo {
    Q_OBJECT
public:
    static constexpr int kCodigoFuncao = 7;

    TfrmEntradaCadastrarSegregado(TEntrada* pEntrada, TProduto* pProduto, QWidget* parent = nullptr);
    ~TfrmEntradaCadastrarSegregado() override;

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
