#include "domain/inventory/uTProdutoEAN.h"

#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmProdutoEAN.h"
#include "domain/inventory/uTProduto.h"

static_assert(TProdutoEAN::TamanhoEAN == TdmProdutoEAN::TamanhoEAN, "the form and the table hold barcodes of one width");

namespace {
const QString kNaoEncontrado = QStringLiteral("EAN não encontrado!");
}

TDataPacket TProdutoEAN::ListarEANs(qint64 pCodigoProduto)
{
    return TdmProdutoEAN::ListarEANs(pCodigoProduto);
}

void TProdutoEAN::Validar()
{
    if (FCodigo < 0)
        GerarErro(QStringLiteral("Código EAN inválido!"));
    FEAN = RemoverEspacos(FEAN);
    if (FEAN.isEmpty())
        GerarErro(QStringLiteral("Informe o EAN do produto!"));
    if (FQuantidade <= 0)
        GerarErro(QStringLiteral("Quantidade vinculada ao EAN inválida!"));

    // The text read as the operators type it: a product code, or a barcode
    // with or without leading zeros. Nothing found: the barcode is free.
    std::unique_ptr<TProduto> produto;
    try {
        produto = TProduto::PegarProduto(FEAN);
    } catch (const std::exception&) {
        return;
    }
    if (produto->Codigo() != FCodigoProduto)
        GerarErro(QStringLiteral("O EAN informado está vinculado a outro produto.\r\rCódigo: %1\rProduto: %2")
                      .arg(produto->Codigo())
                      .arg(produto->Nome()));
    const int codigo = TdmProdutoEAN::Pesquisar(FEAN);
    if (codigo != FCodigo)
        GerarErro(QStringLiteral("Código EAN já cadastrado para este produto!"));
}

void TProdutoEAN::Salvar()
{
    Validar();
    const QString ean = CortarCaracteres(FEAN, TdmProdutoEAN::TamanhoEAN);
    bool semLinha = false;
    try {
        TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
        // Clearing the other main flags and writing this row stand or fall
        // together: the product never ends without its main barcode.
        TTransacao t(cnt, TTransacao::UnirOuIniciar);
        if (FPrincipal)
            TdmProdutoEAN::LimparPrincipal(FCodigoProduto);
        if (FCodigo == 0) {
            cnt.BloquearTabela(QStringLiteral("tbProdutoEAN"));
            TdmProdutoEAN::Inserir(TdmProdutoEAN::ProximoCodigo(), FCodigoProduto, ean, FPrincipal, FQuantidade);
        } else if (TdmProdutoEAN::Atualizar(FCodigo, FCodigoProduto, ean, FPrincipal, FQuantidade) == 0) {
            semLinha = true;
        }
        if (!semLinha)
            t.Confirmar();
    } catch (const std::exception& e) {
        GerarErro(e);
    }
    if (semLinha)
        GerarErro(kNaoEncontrado);
}

void TProdutoEAN::Excluir(int pCodigo)
{
    TProdutoEAN registro;
    int linhas = 0;
    try {
        linhas = TdmProdutoEAN::Excluir(pCodigo);
    } catch (const std::exception& e) {
        registro.GerarErro(e);
    }
    if (linhas == 0)
        registro.GerarErro(kNaoEncontrado);
}
