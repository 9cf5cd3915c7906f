#include "core/uLogWMS.h"

#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// Looked up on the first record of the run; an empty computer name is looked
// up again on every record.
QString gNomeAplicativo;
QString gNomeComputador;

const QString kInserir = QStringLiteral(
    "INSERT INTO tbLogWMSEntrada (data_hora, descricao, dados_adicionais, nome_aplicativo, nome_computador, usuario_id) "
    "VALUES (%1, :pDescricao, :pDadosAdicionais, :pNomeAplicativo, :pNomeComputador, :pUsuarioId)");

const QString kRemoverAntigos = QStringLiteral("DELETE FROM tbLogWMSEntrada WHERE data_hora < %1");

// Runs one statement of the log. Inside a transaction it runs in a savepoint,
// so that its failure does not abort the caller's transaction on PostgreSQL.
void Executar(const QString& sql, const QVariantList& valores) noexcept
{
    try {
        TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
        TPontoSalvamento ponto(cnt);
        TdmPrincipal::ExecuteSql(sql.arg(cnt.Dialeto().ParamDataHora(QStringLiteral(":pDataHora"))), valores);
        ponto.Liberar();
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
        Executar(kInserir, {TRelogio::Agora(), CortarCaracteres(Descricao, 1000), DadosAdicionais,
                            CortarCaracteres(gNomeAplicativo, 255), CortarCaracteres(gNomeComputador, 255), UsuarioID});
    } catch (...) {
    }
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
        Executar(kRemoverAntigos, {TRelogio::Agora().addMonths(-2)});
    } catch (...) {
    }
}
