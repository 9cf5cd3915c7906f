#include "domain/receipt/uTEntradaProducaoSaida.h"

#include "core/uDestinoGravacao.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"
#include "core/uTPadrao.h"
#include "core/uTransacao.h"
#include "domain/receipt/uDmEntradaProducaoSaida.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <functional>

namespace {
TConexao& Cnt()
{
    return TdmPrincipal::Instancia().cntPrincipal();
}

// Runs a production summary inside the caller's transaction or one of its
// own; a failure is logged under the receipt class and raised plainly.
TDataPacket LerEmTransacao(const std::function<TDataPacket()>& ler)
{
    try {
        TTransacao t(Cnt(), TTransacao::UnirOuIniciar);
        TDataPacket p = ler();
        t.Confirmar();
        return p;
    } catch (const std::exception& e) {
        const QString msg = MensagemDe(e);
        TPadrao(QStringLiteral("TEntrada")).RegistrarErro(msg);
        throw EErro(msg);
    }
}

// While the log runs at debug level the statement of the production time is
// left in the working folder for whoever studies it; a failure to write it
// never stops the report.
void GravarComandoTempo(const QDateTime& ate, int diaDaSemana)
{
    if (TLoggerSingleton::ObterInstancia().LogLevel() != llDebug)
        return;
    const TParams p =
        TdmEntradaProducaoSaida::ParametrosProducaoTempo(ate, diaDaSemana, TEntradaProducaoSaida::DiasCandidatos);
    QStringList nomes;
    QVariantList valores;
    for (auto it = p.cbegin(); it != p.cend(); ++it) {
        nomes << it.key();
        valores << TConexao::ValorParaBanco(it.value());
    }
    TDestinoGravacao::GravarSuporte(
        QStringLiteral("TempoProducao.Txt"),
        TdmPrincipal::TextoLogADOQuery(TdmEntradaProducaoSaida::ComandoRelatorioProducaoTempo(), nomes, valores));
}

TDataPacket TempoProducao(const QDate& vData)
{
    const QDateTime limite(vData.addDays(1), QTime(0, 0));
    GravarComandoTempo(limite, vData.dayOfWeek());
    // The statement keeps to the orders of the same weekday and to the latest
    // candidate days: one row per day, however long the history.
    const TDataPacket dias = TdmEntradaProducaoSaida::RelatorioProducaoTempo(limite, vData.dayOfWeek(),
                                                                            TEntradaProducaoSaida::DiasCandidatos);

    TDataPacket r(TFieldDefs{Campo(QStringLiteral("Data"), TFieldType::ftDate),
                             Campo(QStringLiteral("Tempo"), TFieldType::ftTime),
                             Campo(QStringLiteral("VolProd"), TFieldType::ftInteger),
                             Campo(QStringLiteral("PrdAtendida"), TFieldType::ftLargeint),
                             Campo(QStringLiteral("PrdPend"), TFieldType::ftLargeint),
                             Campo(QStringLiteral("FinalProd"), TFieldType::ftTime)});
    // Only days that have orders of their own join the outbound totals.
    for (int l = 0; l < dias.RecordCount(); ++l) {
        if (r.RecordCount() == TEntradaProducaoSaida::DiasRetornados)
            break;
        const QDate dia = dias.Valor(l, QStringLiteral("Dia")).toDate();
        const TDataPacket totais = TdmEntradaProducaoSaida::RelatorioProducaoTempoDia(dia);
        if (totais.IsEmpty() || totais.Valor(0, QStringLiteral("NSaida")).toInt() == 0)
            continue;
        const QDateTime primeira = dias.Valor(l, QStringLiteral("Primeira")).toDateTime();
        const QDateTime ultima = dias.Valor(l, QStringLiteral("Ultima")).toDateTime();
        r.AdicionarLinha(QVector<QVariant>{QVariant(dia), QVariant(QTime(0, 0).addMSecs(int(primeira.msecsTo(ultima)))),
                                           QVariant(dias.Valor(l, QStringLiteral("VolProd")).toInt()),
                                           totais.Valor(0, QStringLiteral("PrdAtendida")),
                                           totais.Valor(0, QStringLiteral("PrdPend")), QVariant(ultima.time())});
    }
    return r;
}
}  // namespace

TDataPacket TEntradaProducaoSaida::RelatorioProducao(const QDate& vData)
{
    return LerEmTransacao([&] { return TdmEntradaProducaoSaida::RelatorioProducao(vData); });
}

TDataPacket TEntradaProducaoSaida::RelatorioProducaoExcl(const QDate& vData)
{
    return LerEmTransacao([&] { return TdmEntradaProducaoSaida::RelatorioProducaoExcl(vData); });
}

TDataPacket TEntradaProducaoSaida::RelatorioProducaoVolume(const QDate& vData)
{
    return LerEmTransacao([&] {
        const TDataPacket contagem = TdmEntradaProducaoSaida::RelatorioProducaoVolume(vData);
        TFieldDefs campos{Campo(QStringLiteral("dtSaida"), TFieldType::ftDate)};
        campos << contagem.Campos();
        TDataPacket r(campos);
        if (!contagem.IsEmpty() && contagem.Valor(0, QStringLiteral("NSaida")).toInt() > 0) {
            QVector<QVariant> linha{vData};
            linha << contagem.Linha(0);
            r.AdicionarLinha(linha);
        }
        return r;
    });
}

TDataPacket TEntradaProducaoSaida::RelatorioProducaoTempo(const QDate& vData)
{
    return LerEmTransacao([&] { return TempoProducao(vData); });
}

TDataPacket TEntradaProducaoSaida::AnaliseMovimentacaoEntrSaida(int pAnoBase, qint64 pCdProduto,
                                                                int pCdEnderecoSetor, int pCdFabricante)
{
    return TdmEntradaProducaoSaida::AnaliseMovEntradaSaida(pAnoBase, pCdProduto, pCdEnderecoSetor, pCdFabricante);
}
