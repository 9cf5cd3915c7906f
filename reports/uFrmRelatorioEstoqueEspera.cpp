#include "reports/uFrmRelatorioEstoqueEspera.h"

#include "app/uDespacho.h"
#include "core/platform/uRelogio.h"
#include "core/uClientDataSet.h"
#include "core/uFuncoes.h"
#include "domain/inventory/uTEstoqueEspera.h"

TfrmRelatorioEstoqueEspera::TfrmRelatorioEstoqueEspera(QWidget* parent)
    : TfrmPadraoRelatorioEstoque(QStringLiteral("TfrmRelatorioEstoqueEspera"), parent)
{
    setWindowTitle(QStringLiteral("Relatório Estoque - Área de Espera"));
    resize(1200, 480);
    // Without the mask the window still opens; the addresses show as stored.
    Protegido([this] { vMascPick = PegarParametro(QStringLiteral("endMascaraPicking")); });
}

void TfrmRelatorioEstoqueEspera::CarregarEstoque()
{
    cdsEstoque->Close();
    AbrirEstoque(TEstoqueEspera::ListarEstoque(vgCodigoProduto, vgLote));
}

QList<TColunaGrade> TfrmRelatorioEstoqueEspera::ColunasGrade() const
{
    const QString qtd = QStringLiteral("###,###,###,###0");
    QList<TColunaGrade> c{
        {QStringLiteral("cdProduto"), QStringLiteral("Código"), 64, false, {}},
        {QStringLiteral("nmProduto"), QStringLiteral("Produto"), 220, false, {}},
        {QStringLiteral("nmLote"), QStringLiteral("Lote"), 100, false, {}},
        {QStringLiteral("Endereco"), QStringLiteral("Picking"), 90, false, {}},
        {QStringLiteral("dtVencimento"), QStringLiteral("Vencimento"), 75, false, QStringLiteral("dd/MM/yy")},
        {QStringLiteral("qtLote"), QStringLiteral("Qtd. Espera"), 65, true, qtd},
        {QStringLiteral("qtReservada"), QStringLiteral("Reserva"), 60, true, {}},
        {QStringLiteral("qtSaldo"), QStringLiteral("Saldo"), 60, true, qtd},
        {QStringLiteral("dtEntrada"), QStringLiteral("Dt.Entrada"), 125, false, {}},
        {QStringLiteral("TimePatio"), QStringLiteral("Tempo na Espera"), 110, false, {}},
    };
    const char* medidas[][2] = {{"Embalagem", "Emb."}, {"Altura", "Alt."},   {"largura", "larg"},
                                {"Comprimento", "Compr"}, {"Volume", "Vol."}, {"Peso", "Peso"}};
    for (const auto& m : medidas)
        c << TColunaGrade{QString::fromLatin1(m[0]), QString::fromLatin1(m[1]), 40, false, {}};
    return c;
}

void TfrmRelatorioEstoqueEspera::CalcularCampos(TDataPacket& dados) const
{
    TfrmPadraoRelatorioEstoque::CalcularCampos(dados);
    const int endereco = dados.IndiceCampo(QStringLiteral("NmEndereco"));
    const int entrada = dados.IndiceCampo(QStringLiteral("dtEntrada"));
    dados.Campos() << Campo(QStringLiteral("Endereco"), TFieldType::ftString)
                   << Campo(QStringLiteral("TimePatio"), TFieldType::ftString);
    const QDateTime agora = TRelogio::Agora();
    for (auto& linha : dados.Linhas()) {
        const QString armazenado = linha[endereco].toString();
        QString mostrado;
        try {
            mostrado = AplicarMascaraEndereco(armazenado, vMascPick);
        } catch (const std::exception&) {
            // An address the mask cannot read is shown as stored.
            mostrado = armazenado;
        }
        linha << mostrado;
        const QDateTime desde = linha[entrada].toDateTime();
        linha << (desde.isValid() ? FormatarIntervalo(true, desde, agora) + u'h' : QStringLiteral("--"));
    }
}
