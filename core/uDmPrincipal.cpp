#include "core/uDmPrincipal.h"

#include "core/platform/uPastaPrograma.h"
#include "core/platform/uRelogio.h"
#include "core/uCriadorBanco.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLoggerSingleton.h"

#include <QAtomicInt>

namespace {
TdmPrincipal* gInstancia = nullptr;
QAtomicInt gSequencia;
const QString kFalha = QStringLiteral("Não foi possível conectar o Banco de Dados");

QString DireitaAparada(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}
}  // namespace

TdmPrincipal::TdmPrincipal(const TConfiguracaoConexao& configuracao) : FConfiguracao(configuracao)
{
    vlPath = TPastaPrograma::Caminho();
    const int n = gSequencia.fetchAndAddRelaxed(1);
    FCntPrincipal = std::make_unique<TConexao>(QStringLiteral("cntPrincipal_%1").arg(n), FConfiguracao, true);
    FFDConnection1 = std::make_unique<TConexao>(QStringLiteral("FDConnection1_%1").arg(n), FConfiguracao, false);
    FCntPrincipal->DefinirVerificacaoAoAbrir(&TCriadorBanco::VerificarCompatibilidade);
    FCntPrincipal->Abrir();
    // The second connection is rebuilt whenever the main one opens.
    if (!ConectarFireDAC())
        throw EErro(kFalha);
    gInstancia = this;
}

TdmPrincipal::~TdmPrincipal()
{
    if (gInstancia == this)
        gInstancia = nullptr;
}

std::unique_ptr<TdmPrincipal> TdmPrincipal::Criar()
{
    const QString arquivo = TPastaPrograma::Arquivo(QStringLiteral("cntPrincipal.udl"));
    auto dm = std::make_unique<TdmPrincipal>(TConfiguracaoConexao::LerArquivo(arquivo));
    // A database of an earlier version gets what this one adds (indexes); one
    // that cannot take it (no rights) still works, only slower.
    try {
        TCriadorBanco::Atualizar(dm->cntPrincipal());
    } catch (const std::exception& e) {
        TLoggerSingleton::ObterInstancia().RegistrarLog(
            QStringLiteral("Atualização do banco não aplicada: ") + MensagemDe(e), llWarn);
    }
    // The same check the database tool makes at creation: a database made
    // before it (LC_CTYPE C) still works, but its searches miss accented names.
    try {
        TCriadorBanco::VerificarServidor(dm->cntPrincipal());
    } catch (const EErroBanco&) {
        // Already in the log; nothing the operator could act on.
    } catch (const EErro& e) {
        TLoggerSingleton::ObterInstancia().RegistrarLog(e.Mensagem(), llWarn);
        dm->FAvisosAbertura << e.Mensagem();
    }
    dm->SincronizarDataHora();
    return dm;
}

bool TdmPrincipal::ConectarFireDAC()
{
    try {
        FFDConnection1->Abrir();
    } catch (const EErro&) {
        return false;
    }
    return FFDConnection1->Conectado();
}

TdmPrincipal& TdmPrincipal::Instancia()
{
    if (!gInstancia)
        throw EErro(kFalha);
    return *gInstancia;
}

bool TdmPrincipal::Existe()
{
    return gInstancia != nullptr;
}

void TdmPrincipal::SincronizarDataHora()
{
    // Only the program's clock follows the server; the workstation's is left alone.
    const TDataPacket p = FCntPrincipal->Consultar(FCntPrincipal->Dialeto().SqlDataHoraServidor(), {},
                                                   {Campo(QStringLiteral("Data"), TFieldType::ftLargeint)});
    if (p.RecordCount() > 0 && !p.Valor(0, 0).isNull())
        TRelogio::Sincronizar(QDateTime::fromMSecsSinceEpoch(p.Valor(0, 0).toLongLong()));
}

QString TdmPrincipal::ServidorBanco() const
{
    return FCntPrincipal->Dialeto().DescricaoServidor(FConfiguracao);
}

QString TdmPrincipal::QryAutorizhedNewVersion(int pCdModulo, const QString& pVersao)
{
    const TParams params{{QStringLiteral("pCdModulo"), pCdModulo},
                         {QStringLiteral("pVersao"), CortarCaracteres(pVersao, 50)}};
    FCntPrincipal->Executar(QStringLiteral("UPDATE TbModulo SET Versao = :pVersao WHERE CdModulo = :pCdModulo"), params);
    return FCntPrincipal
        ->Escalar(QStringLiteral("SELECT Versao FROM TbModulo WHERE CdModulo = :pCdModulo"),
                  {{QStringLiteral("pCdModulo"), pCdModulo}})
        .toString();
}

void TdmPrincipal::ExecuteSql(const QString& Sql, const QVariantList& Parameters)
{
    RegistrarLogDebug(DireitaAparada(Sql));
    Instancia().cntPrincipal().ExecutarPosicional(Sql, Parameters);
}

QVariant TdmPrincipal::ExecuteScalar(const QString& Sql, const QVariant& DefaultIfNull, const QVariantList& Params)
{
    LogADOQuery(Sql, NomesDosMarcadores(Sql), Params);
    const TDataPacket p = Instancia().cntPrincipal().ConsultarPosicional(Sql, Params);
    if (p.RecordCount() > 0 && p.ColumnCount() > 0 && !p.Valor(0, 0).isNull())
        return p.Valor(0, 0);
    return DefaultIfNull;
}

TDataPacket TdmPrincipal::GetDataSet(const QString& Sql, const QVariantList& Parameters)
{
    LogADOQuery(Sql, NomesDosMarcadores(Sql), Parameters);
    return Instancia().cntPrincipal().ConsultarPosicional(Sql, Parameters);
}

QString TdmPrincipal::TextoLogADOQuery(const QString& Sql, const QStringList& Nomes, const QVariantList& Valores)
{
    QStringList itens;
    for (qsizetype i = 0; i < Nomes.size(); ++i) {
        const QVariant v = i < Valores.size() ? Valores[i] : QVariant();
        const QString texto = (v.isNull() || !v.isValid() || v.toString().isEmpty()) ? QStringLiteral("NULL") : v.toString();
        itens << Nomes[i] + u'=' + texto;
    }
    const QString sql = DireitaAparada(Sql);
    if (itens.isEmpty())
        return sql;
    return sql + QStringLiteral(" | [") + itens.join(QStringLiteral(", ")) + u']';
}

void TdmPrincipal::LogADOQuery(const QString& Sql, const QStringList& Nomes, const QVariantList& Valores)
{
    RegistrarLogDebug(TextoLogADOQuery(Sql, Nomes, Valores));
}
