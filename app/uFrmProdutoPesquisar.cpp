#include "app/uFrmProdutoPesquisar.h"

#include "core/uClientDataSet.h"
#include "core/uFuncoes.h"
#include "domain/inventory/uTProduto.h"

namespace {
const QString kEndereco = QStringLiteral("Endereco");
// The shown columns, in grid order; every other column of the search stays hidden.
const QStringList kColunas{QStringLiteral("cdProduto"), QStringLiteral("nmProduto"), kEndereco,
                           QStringLiteral("nmFabricante")};
const QStringList kTitulos{QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Endereço"),
                           QStringLiteral("Fabricante")};

enum TCriterio { cNome = 0, cEndereco };
}  // namespace

TfrmProdutoPesquisar::TfrmProdutoPesquisar(QWidget* parent) : TfrmPadraoPesquisar(parent)
{
    setObjectName(QStringLiteral("TfrmProdutoPesquisar"));
    setWindowTitle(QStringLiteral("Pesquisar Produto"));
    DefinirCriterios({QStringLiteral("Nome"), QStringLiteral("Endereço")});
    for (qsizetype i = 0; i < kColunas.size(); ++i)
        cdsPesquisar->SetDisplayLabel(kColunas[i], kTitulos[i]);
}

void TfrmProdutoPesquisar::PesquisarRegistros()
{
    vgMascaraPicking = PegarParametro(QStringLiteral("endMascaraPicking"));
    cdsPesquisar->Close();
    const TDataPacket pacote = Criterio() == cEndereco
                                   ? TProduto::Pesquisar(QString(), QString(), SomenteNumeros(TextoPesquisa()))
                                   : TProduto::Pesquisar(QString(), TextoPesquisa(), QString());
    const TDataPacket linhas = ColunasNaOrdem(ComEndereco(pacote), kColunas);
    // The product search brings the whole record; the grid shows only its own columns.
    for (const TFieldDef& campo : linhas.Campos())
        cdsPesquisar->SetFieldVisible(campo.Name, kColunas.contains(campo.Name, Qt::CaseInsensitive));
    cdsPesquisar->CarregarPacote(linhas);
}

TDataPacket TfrmProdutoPesquisar::ComEndereco(const TDataPacket& pacote) const
{
    TFieldDefs campos = pacote.Campos();
    campos << Campo(kEndereco, TFieldType::ftString, QStringLiteral("Endereço"), 20);
    TDataPacket resultado(campos);
    const int endereco = pacote.IndiceCampo(QStringLiteral("nmEndereco"));
    for (QVector<QVariant> linha : pacote.Linhas()) {
        const QString nome = endereco >= 0 ? linha[endereco].toString() : QString();
        // A product without picking address shows an empty cell, not the bare mask.
        linha << (nome.isEmpty() ? QString() : AplicarMascaraEndereco(nome, vgMascaraPicking));
        resultado.AdicionarLinha(std::move(linha));
    }
    return resultado;
}
