#include "core/uLogWMS.h"

#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>
#include <utility>

namespace {
// Looked up on the first record of the run; an empty computer name is looked
// up again on every record.
QString gNomeAplicativo;
QString gNomeComputador;

const QString kColunas = QStringLiteral(
    "INSERT INTO tbLogWMSEntrada (data_hora, descricao, dados_adicionais, nome_aplicativo, nome_computador, usuario_id) "
    "VALUES ");

const QString kRemoverAntigos = QStringLiteral("DELETE FROM tbLogWMSEntrada WHERE data_hora < %1");

// The records kept by a TAgrupar, each its values in column order.
bool gAgrupando = false;
QList<QVariantList> gPendentes;

// Runs one statement of the log. Inside a transaction, where a failed
// statement spoils the transaction (PostgreSQL), it runs in a savepoint, so
// that its failure does not abort the caller's transaction.
void Executar(const QString& sql, const QVariantList& valores) noexcept
{
    try {
        TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
        std::optional<TPontoSalvamento> ponto;
        if (cnt.Dialeto().FalhaEstragaTransacao())
            ponto.emplace(cnt);
        TdmPrincipal::ExecuteSql(sql, valores);
        if (ponto)
            ponto->Liberar();
    } catch (...) {
    }
}

// The records in one statement, in their order.
void Inserir(const QList<QVariantList>& registros) noexcept
{
    try {
        if (registros.isEmpty())
            return;
        const TSqlDialect& d = TdmPrincipal::Instancia().cntPrincipal().Dialeto();
        QStringList linhas;
        QVariantList valores;
        for (qsizetype i = 0; i < registros.size(); ++i) {
            const QString n = registros.size() == 1 ? QString() : QString::number(i);
            linhas << u'(' + d.ParamDataHora(QStringLiteral(":pDataHora") + n) + QStringLiteral(", :pDescricao") + n +
                          QStringLiteral(", :pDadosAdicionais") + n + QStringLiteral(", :pNomeAplicativo") + n +
                          QStringLiteral(", :pNomeComputador") + n + QStringLiteral(", :pUsuarioId") + n + u')';
            valores << registros[i];
        }
        Executar(kColunas + linhas.join(QStringLiteral(", ")), valores);
    } catch (...) {
    }
}
}  // namespace

void TLogWMS::RegistrarLog(const QString& Descricao, const QString& DadosAdicionais, int UsuarioID)
{
    try {
        if (gNomeAplicativo.isEmpty() && QCoreApplication::instance())
            gNomeAplicativo = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        if (gNomeComputador.isEmpty())
            gNomeComputador = NomeComputador();
        // Cut to the column widths: a long description must not cost the record.
        QVariantList registro{TRelogio::Agora(), CortarCaracteres(Descricao, 1000), DadosAdicionais,
                              CortarCaracteres(gNomeAplicativo, 255), CortarCaracteres(gNomeComputador, 255), UsuarioID};
        if (gAgrupando)
            gPendentes.append(std::move(registro));
        else
            Inserir({registro});
    } catch (...) {
    }
}

TLogWMS::TAgrupar::TAgrupar() : FPrimeiro(!gAgrupando)
{
    gAgrupando = true;
}

TLogWMS::TAgrupar::~TAgrupar()
{
    if (!FPrimeiro)
        return;
    gAgrupando = false;
    Inserir(std::exchange(gPendentes, {}));
}

TLogWMS::TRegistros TLogWMS::TAgrupar::Levar()
{
    return FPrimeiro ? std::exchange(gPendentes, {}) : TRegistros();
}

void TLogWMS::Gravar(const TRegistros& pRegistros)
{
    Inserir(pRegistros);
}

void TLogWMS::RegistrarLogInicioMetodo(const QString& Descricao, const QString& DadosAdicionais, int UsuarioID)
{
    RegistrarLog(QStringLiteral("Inicio - ") + Descricao, DadosAdicionais, UsuarioID);
}

void TLogWMS::RegistrarLogFimMetodo(const QString& Descricao, const QString& DadosAdicionais, int UsuarioID)
{
    RegistrarLog(QStringLiteral("Fim - ") + Descricao, DadosAdicionais, UsuarioID);
}

void TLogWMS::RegistrarLogExcecao(const QString& Descricao, const QString& DadosAdicionais, int UsuarioID)
{
    RegistrarLog(QStringLiteral("Exception - ") + Descricao, DadosAdicionais, UsuarioID);
}

void TLogWMS::RemoverLogsComMaisDe2Meses()
{
    try {
        Executar(kRemoverAntigos.arg(TdmPrincipal::Instancia().cntPrincipal().Dialeto().ParamDataHora(
                     QStringLiteral(":pDataHora"))),
                 {TRelogio::Agora().addMonths(-2)});
    } catch (...) {
    }
}
