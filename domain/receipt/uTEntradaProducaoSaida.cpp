#include "domain/receipt/uTEntradaProducaoSaida.h"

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
void GravarComandoTempo(const QDateTime& ate)
{
    if (TLoggerSingleton::ObterInstancia().LogLevel() != llDebug)
        return;
    QFile f(QDir::current().filePath(QStringLiteral("TempoProducao.Txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(TdmPrincipal::TextoLogADOQuery(TdmEntradaProducaoSaida::QryRelatorioProducaoTempo,
                                           {QStringLiteral("pDataHoraLimite")},
                                           {TConexao::ValorParaBanco(ate)})
                .toUtf8());
}

struct TDiaProducao {
    QDateTime Primeira;
    QDateTime Ultima;
    QSet<qint64> VolumesProduzidos;  // checked volumes now past the checking (status 7 to 10)
};

TDataPacket TempoProducao(const QDate& vData)
{
    const QDateTime limite(vData.addDays(1), QTime(0, 0));
    GravarComandoTempo(limite);
    const TDataPacket historico = TdmEntradaProducaoSaida::RelatorioProducaoTempo(limite);

    // The checks of orders of the same weekday, grouped by the day of the check.
    QMap<QDate, TDiaProducao> dias;
    const int cVolume = historico.IndiceCampoObrigatorio(QStringLiteral("cdVolume"));
    const int cDataHora = historico.IndiceCampoObrigatorio(QStringLiteral("DataHora"));
    const int cStatus = historico.IndiceCampoObrigatorio(QStringLiteral("cdVolumeStatus"));
    const int cSaida = historico.IndiceCampoObrigatorio(QStringLiteral("dtSaida"));
    for (const auto& l : historico.Linhas()) {
        const QDateTime quando = l[cDataHora].toDateTime();
        if (!quando.isValid() || l[cSaida].toDateTime().date().dayOfWeek() != vData.dayOfWeek())
            continue;
        TDiaProducao& d = dias[quando.date()];
        if (!d.Primeira.isValid() || quando < d.Primeira)
            d.Primeira = quando;
        if (!d.Ultima.isValid() || quando > d.Ultima)
            d.Ultima = quando;
        const int status = l[cStatus].toInt();
        if (status >= 7 && status <= 10)
            d.VolumesProduzidos.insert(l[cVolume].toLongLong());
    }

    TDataPacket r(TFieldDefs{Campo(QStringLiteral("Data"), TFieldType::ftDate),
                             Campo(QStringLiteral("Tempo"), TFieldType::ftTime),
                             Campo(QStringLiteral("VolProd"), TFieldType::ftInteger),
                             Campo(QStringLiteral("PrdAtendida"), TFieldType::ftLargeint),
                             Campo(QStringLiteral("PrdPend"), TFieldType::ftLargeint),
                             Campo(QStringLiteral("FinalProd"), TFieldType::ftTime)});
    // The latest candidate days first; only days that have orders of their own
    // join the outbound totals.
    QList<QDate> candidatos = dias.keys();
    std::reverse(candidatos.begin(), candidatos.end());
    candidatos = candidatos.mid(0, TEntradaProducaoSaida::DiasCandidatos);
    for (const QDate& dia : candidatos) {
        if (r.RecordCount() == TEntradaProducaoSaida::DiasRetornados)
            break;
        const TDataPacket totais = TdmEntradaProducaoSaida::RelatorioProducaoTempoDia(dia);
        if (totais.IsEmpty() || totais.Valor(0, QStringLiteral("NSaida")).toInt() == 0)
            continue;
        const TDiaProducao& d = dias[dia];
        r.AdicionarLinha(QVector<QVariant>{QVariant(dia), QVariant(QTime(0, 0).addMSecs(int(d.Primeira.msecsTo(d.Ultima)))),
                                           QVariant(int(d.VolumesProduzidos.size())),
                                           totais.Valor(0, QStringLiteral("PrdAtendida")),
                                           totais.Valor(0, QStringLiteral("PrdPend")), QVariant(d.Ultima.time())});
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
