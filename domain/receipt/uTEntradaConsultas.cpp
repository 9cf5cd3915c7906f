/*
 * Runs the receipt queries and reports of TEntradaConsultas: typed dates and codes are checked,
 * the statements of TdmEntradaConsultas are called, and their packets are reshaped here into day
 * series, month sums, per-product totals, a user-by-sector grid or rows with a masked address. Bad
 * input goes through Recusar, which logs the message and throws EErro, so a report either returns
 * a packet or raises. The efficiency reports share two day walks, EficienciaPorDia and
 * IndicadoresPorDia, and the monthly ones sum those days. The parameterless blind-sheet methods
 * cast this to TEntrada for its code, and some reports first write their statement to a support
 * file when the log is at debug level.
 */
#include "domain/receipt/uTEntradaConsultas.h"
#include "core/uDestinoGravacao.h"
#include "core/uSqlDialect.h"

#include "core/platform/uRelogio.h"
#include "core/uConexao.h"
#include "core/uDmParametro.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uLoggerSingleton.h"
#include "core/uTParametro.h"
#include "core/uTPadrao.h"
#include "domain/receipt/uDmEntradaConsultas.h"
#include "domain/receipt/uTEntrada.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <map>
#include <vector>

namespace {
using TDm = TdmEntradaConsultas;
using TPeriodo = TdmEntradaConsultas::TPeriodo;

// Used only by Recusar, as the name given to TPadrao when a refused argument is logged.
const QString kNomeClasse = QStringLiteral("TEntrada");
const QString kDataInicialInvalida = QStringLiteral("Data Inicial inválida!");
const QString kDataFinalInvalida = QStringLiteral("Data Final inválida!");
// The \r splits the message into two lines for the user; Recusar turns it into a space only in the
// logged copy.
const QString kDatasInvalidas =
    QStringLiteral("Datas inválidas!\rA Data Inicial não pode ser maior que a Data Final");
const QString kMesAnoInvalido =
    QStringLiteral("Operação inválida!\rO Mês e o Ano informados não formam uma data válida.");
const QString kAnoInvalido = QStringLiteral("Operação inválida!\rO Ano informado não forma uma data válida.");
const QString kSemCheckIn = QStringLiteral("Não há dados de CheckIn nesse período!");
// The same value goes in the RGB column of every row GraficosEficiencia returns.
const QString kCorGrafico = QStringLiteral("227,233,235");
// Stands for a month that does not exist: an empty range selects nothing.
const QDate kNenhumDia(1900, 1, 1);

// A refused argument: logged with the class prefix on one line, raised plain.
[[noreturn]] void Recusar(const QString& msg)
{
    QString linha = msg;
    // \r\n is replaced before a lone \r or \n so a CR-LF pair becomes one space, not two;
    // kDatasInvalidas is logged as "Datas inválidas! A Data Inicial..." on one line.
    linha.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    TPadrao(kNomeClasse).RegistrarErro(linha);
    // The exception keeps the original text with its line breaks.
    throw EErro(msg);
}

// A date field left empty shows only its mask.
bool DataVazia(const QString& texto)
{
    // Whitespace, '/' and '_' are mask characters: "__/__/____", "  /  /    " and an empty string
    // all count as empty, while one digit anywhere makes the field non-empty.
    for (const QChar c : texto)
        if (!c.isSpace() && c != u'/' && c != u'_')
            return false;
    return true;
}

// "dd/mm/yyyy" as typed at the stations or "yyyy-mm-dd", either possibly
// followed by a time of day, which the day ranges do not need.
QDate LerData(const QString& texto, const QString& msgInvalida)
{
    // Only the text before the first space is kept, so "dd/mm/yyyy hh:mm" is read as "dd/mm/yyyy".
    const QString dia = texto.trimmed().section(u' ', 0, 0);
    QDate d = TextoParaData(dia);
    // The ISO form is tried only when TextoParaData gives an invalid date.
    if (!d.isValid())
        d = QDate::fromString(dia, Qt::ISODate);
    // Each field refuses with the message its caller passed, so the user learns which date is
    // wrong.
    if (!d.isValid())
        Recusar(msgInvalida);
    return d;
}

TPeriodo LerPeriodo(const QString& pDataInicial, const QString& pDataFinal)
{
    // A braced list is evaluated left to right, so the start is parsed first and, when both dates
    // are bad, the start's message is the one raised.
    const TPeriodo p{LerData(pDataInicial, kDataInicialInvalida), LerData(pDataFinal, kDataFinalInvalida)};
    // Equal dates pass and make a one-day period; only an end before the start is refused.
    if (p.Fim < p.Inicio)
        Recusar(kDatasInvalidas);
    return p;
}

// Whole months [first day of the month, first day of the month after the last).
TPeriodo Mes(int pAno, int pMes, int pMeses, const QString& msgInvalida)
{
    // QDate rejects a month outside 1 to 12 or year 0; pMes 13, for one, refuses with the caller's
    // message.
    const QDate inicio(pAno, pMes, 1);
    if (!inicio.isValid())
        Recusar(msgInvalida);
    // Fim is the last day of the last month: pMeses 1 from the first of February ends on the 28th
    // or 29th, pMeses 12 from January ends on 31 December of the same year.
    return {inicio, inicio.addMonths(pMeses).addDays(-1)};
}

// While the log runs at debug level a report's statement is left in the
// working folder for whoever studies it; a failure to write it never stops
// the report.
void GravarComando(const QString& arquivo, const QString& sql, const QVariantMap& params)
{
    // At any other level the statement text is never built.
    if (TLoggerSingleton::ObterInstancia().LogLevel() != llDebug)
        return;
    // QVariantMap values and keys() both come in key order, so each converted value lines up by
    // position with its parameter name.
    QVariantList valores;
    for (const QVariant& v : params)
        valores << TConexao::ValorParaBanco(v);
    TDestinoGravacao::GravarSuporte(arquivo, TdmPrincipal::TextoLogADOQuery(sql, params.keys(), valores));
}

// Shorthands for Campo with a Latin-1 literal name and one of the four field types the packets
// here use.
TFieldDef Int(const char* nome)
{
    return Campo(QLatin1String(nome), TFieldType::ftInteger);
}
TFieldDef Big(const char* nome)
{
    return Campo(QLatin1String(nome), TFieldType::ftLargeint);
}
TFieldDef Txt(const char* nome)
{
    return Campo(QLatin1String(nome), TFieldType::ftString);
}
TFieldDef Momento(const char* nome)
{
    return Campo(QLatin1String(nome), TFieldType::ftDateTime);
}

// A stored date and time joined into one moment; null without the date, and
// midnight without the time.
QVariant Juntar(const QVariant& dia, const QVariant& hora)
{
    // A null variant, or one that gives no valid date, yields a null of type QDateTime rather than
    // an untyped null.
    const QDate d = dia.toDate();
    if (dia.isNull() || !d.isValid())
        return QVariant(QMetaType(QMetaType::QDateTime));
    // A null or unreadable time becomes midnight: a valid day with no time gives that day at
    // 00:00.
    const QTime h = hora.isNull() ? QTime(0, 0) : hora.toTime();
    return QDateTime(d, h.isValid() ? h : QTime(0, 0));
}

QDate DiaDe(const QVariant& momento)
{
    // A null moment gives an invalid QDate; otherwise the time of day is dropped.
    return momento.isNull() ? QDate() : momento.toDateTime().date();
}

// Share of the counted units with two decimals, halves rounded up; 0
// without units.
QString Percentual(qint64 parte, qint64 todo)
{
    const qint64 centesimos = todo > 0 && parte >= 0 ? (parte * 20000 + todo) / (2 * todo) : 0;
    // The integer part, a dot, then the hundredths padded to two digits: 1250 becomes "12.50", 7
    // becomes "0.07".
    return QStringLiteral("%1.%2").arg(centesimos / 100).arg(centesimos % 100, 2, 10, QLatin1Char('0'));
}

QString Rotulo(const QDate& dia)
{
    // Day and month only, the label of each chart point.
    return dia.toString(QStringLiteral("dd/MM"));
}

// ---- Efficiency ---------------------------------------------------------------

struct TDiaEficiencia {
    // One day of the efficiency report: the plain counts are of receipts open that day, the Conf
    // counts of those closed that very day.
    QDate Dia;
    qint64 Notas = 0, NotasConf = 0, Volumes = 0, VolumesConf = 0, Unidades = 0, UnidadesConf = 0;
};

// Each day of the period with the receipts still open that day: entered on or
// before it and not closed before it. Days without receipts are left out. A
// receipt still open is open up to today or the last day anything entered or
// closed, whichever is later, not to the period's end: a period ending years
// ahead would otherwise repeat it on every day to come. The days are walked
// from one entry or closing to the next, so the work follows the receipts, not
// the calendar.
QList<TDiaEficiencia> EficienciaPorDia(const TPeriodo& periodo)
{
    struct TNota {
        QDate Entrou, Fechou;
        qint64 Volumes = 0, Unidades = 0;
    };
    struct TSoma {
        qint64 Notas = 0, Volumes = 0, Unidades = 0;
        void Somar(const TSoma& s)
        {
            Notas += s.Notas;
            Volumes += s.Volumes;
            Unidades += s.Unidades;
        }
        void Somar(const TNota& n, qint64 sinal)
        {
            Somar(TSoma{sinal, sinal * n.Volumes, sinal * n.Unidades});
        }
    };
    struct TMudanca {
        TSoma Abertas, Fechadas;
    };
    // The rows are read by position: 1 entry moment, 2 closing moment, 3 units, 4 volumes; TNota
    // takes column 4 as volumes and column 3 as units.
    const TDataPacket p = TDm::RelatorioEficiencia(periodo);
    std::vector<TNota> notas;
    notas.reserve(static_cast<size_t>(p.RecordCount()));
    QDate ultimo = TRelogio::Hoje();
    for (const auto& l : p.Linhas()) {
        notas.push_back(TNota{DiaDe(l[1]), DiaDe(l[2]), l[4].toLongLong(), l[3].toLongLong()});
        // ultimo ends as the latest of today and every entry and closing day read.
        ultimo = std::max({ultimo, notas.back().Entrou, notas.back().Fechou});
    }
    const qint64 inicio = periodo.Inicio.toJulianDay();
    // The walk stops at the period's end or at ultimo, whichever comes first.
    const qint64 fim = std::min(periodo.Fim, ultimo).toJulianDay();

    // What changes on each day: receipts that start being open, stop the day
    // after they close, or close that very day.
    std::map<qint64, TMudanca> mudancas;
    for (const TNota& n : notas) {
        // A receipt entered before the period, or with no entry day, counts from the period's
        // first day.
        const qint64 entrou = n.Entrou.isValid() ? std::max(n.Entrou.toJulianDay(), inicio) : inicio;
        // One not closed, or closed after the cut, counts through fim.
        const qint64 ate = n.Fechou.isValid() ? std::min(n.Fechou.toJulianDay(), fim) : fim;
        // Closed before the period starts, or entered after fim: nothing to count.
        if (entrou > ate)
            continue;
        // A +1 on its first open day and a -1 on the day after its last make the running sum below
        // the number open on each day. Example: period from day 10, receipt entered day 8 and
        // closed day 12 gives +1 at 10, -1 at 13 and a closing at 12, so days 10 to 12 count it
        // open and day 12 also counts it closed.
        mudancas[entrou].Abertas.Somar(n, 1);
        mudancas[ate + 1].Abertas.Somar(n, -1);
        // The closing counts only when it falls on the clipped last day, so a receipt closed after
        // fim is open on every walked day and never counted closed.
        if (n.Fechou.isValid() && n.Fechou.toJulianDay() == ate)
            mudancas[ate].Fechadas.Somar(n, 1);
    }

    QList<TDiaEficiencia> dias;
    TSoma aberto;
    // std::map keeps the Julian days in order, so the sum is applied in date order and each key
    // opens a stretch that lasts until the next key.
    for (auto i = mudancas.cbegin(); i != mudancas.cend(); ++i) {
        aberto.Somar(i->second.Abertas);
        // A stretch with nothing open adds no rows; a day's closings always sit in a stretch where
        // that receipt is still open, since its -1 comes the day after.
        if (aberto.Notas == 0)
            continue;
        // The last stretch runs through fim; a key at fim + 1, left by a -1, yields no day because
        // of d <= fim.
        const qint64 proxima = std::next(i) == mudancas.cend() ? fim + 1 : std::next(i)->first;
        for (qint64 d = i->first; d < proxima && d <= fim; ++d) {
            // Only the first day of the stretch can hold closings.
            const TSoma fechadas = d == i->first ? i->second.Fechadas : TSoma{};
            dias << TDiaEficiencia{QDate::fromJulianDay(d), aberto.Notas, fechadas.Notas, aberto.Volumes,
                                   fechadas.Volumes, aberto.Unidades, fechadas.Unidades};
        }
    }
    return dias;
}

struct TDiaIndicador {
    QDate Dia;
    qint64 Notas = 0, NotasConf = 0, Caixas = 0, CaixasConf = 0, Unidades = 0, UnidadesConf = 0;
};

// Every day of the period (up to ateDia) with the receipts that entered or
// were closed that day; a receipt closed by then counts as closed, its units
// only on its closing day.
// Boxes are read only where they are shown (caixas).
QList<TDiaIndicador> IndicadoresPorDia(const TPeriodo& periodo, const QDate& ateDia, bool caixas)
{
    struct TNota {
        QDate Entrou, Fechou;
        qint64 Unidades, Caixas;
    };
    // Columns by position: 1 entry moment, 2 closing moment, 3 units, 4 boxes; caixas is passed on
    // to the statement.
    const TDataPacket p = TDm::RelatorioEficienciaPeriodo(periodo, caixas);
    QList<TNota> notas;
    for (const auto& l : p.Linhas())
        notas << TNota{DiaDe(l[1]), DiaDe(l[2]), l[3].toLongLong(), l[4].toLongLong()};

    // Each receipt under the days it entered and was closed (once when both
    // are the same day), so a day reads only its own receipts.
    std::map<qint64, QList<int>> doDia;
    // A receipt with no entry day is listed only under its closing day; one with neither appears
    // on no day.
    for (int i = 0; i < notas.size(); ++i) {
        const TNota& n = notas[i];
        if (n.Entrou.isValid())
            doDia[n.Entrou.toJulianDay()] << i;
        if (n.Fechou.isValid() && n.Fechou != n.Entrou)
            doDia[n.Fechou.toJulianDay()] << i;
    }
    QList<TDiaIndicador> dias;
    // Every day from the start to the earlier of Fim and ateDia gets a row, even with zeros; an
    // ateDia before the start gives an empty list.
    for (QDate d = periodo.Inicio; d <= periodo.Fim && d <= ateDia; d = d.addDays(1)) {
        TDiaIndicador r{d};
        const auto it = doDia.find(d.toJulianDay());
        // A day with no receipts walks an empty list and keeps its zero row.
        for (const int i : it == doDia.end() ? QList<int>() : it->second) {
            const TNota& n = notas[i];
            // A receipt entered on one day and closed on a later one is counted in Notas on both
            // days: open on the first, closed on the second.
            const bool fechada = n.Fechou.isValid() && n.Fechou <= d;
            ++r.Notas;
            r.Caixas += n.Caixas;
            r.Unidades += n.Unidades;
            if (fechada) {
                ++r.NotasConf;
                r.CaixasConf += n.Caixas;
            }
            // Units count as tallied only on the closing day itself, while boxes count on any
            // listed day after closing; as a receipt is listed only on its entry and closing days,
            // the two differ only for one entered after it was closed.
            if (n.Fechou == d)
                r.UnidadesConf += n.Unidades;
        }
        dias << r;
    }
    return dias;
}

struct TMetas {
    // Existem stays false when either parameter is missing; the daily and monthly reports then
    // return only their columns.
    bool Existem = false;
    int Meta = 0, Aceitavel = 0;
};

TMetas LerMetas()
{
    const auto meta = TdmParametro::PegarParametro(QStringLiteral("entIndicadoresEficienciaMeta"));
    const auto aceitavel = TdmParametro::PegarParametro(QStringLiteral("entIndicadoresEficienciaAceitavel"));
    if (!meta || !aceitavel)
        return {};
    // Text that is not a whole number gives 0.
    return {true, meta->trimmed().toInt(), aceitavel->trimmed().toInt()};
}

// All text, and the same columns serve the daily and the monthly charts.
TFieldDefs CamposGraficoIndicadores()
{
    return {Txt("Label"), Txt("VlMeta"), Txt("VlAceitavel"), Txt("QtNotas"),    Txt("QtNotasConf"),
            Txt("QtUnid"),  Txt("QtUnidConf"), Txt("Eficiencia")};
}

// Eficiencia is the share of units tallied: 30 of 40 units gives (600000+40)/80 = 7500 hundredths,
// "75.00".
void AdicionarGrafico(TDataPacket& r, const QDate& dia, const TMetas& m, const TDiaIndicador& d)
{
    r.AdicionarLinha({Rotulo(dia), QString::number(m.Meta), QString::number(m.Aceitavel), QString::number(d.Notas),
                      QString::number(d.NotasConf), QString::number(d.Unidades), QString::number(d.UnidadesConf),
                      Percentual(d.UnidadesConf, d.Unidades)});
}

// ---- Per-user productivity ---------------------------------------------------------

// The units the user tallied in receipts closed in the period, by the key
// (day or month) of the closing.
QMap<int, qint64> ConferidoPor(const TPeriodo& periodo, int pCodigoUsuario, int (*chave)(const QDate&))
{
    // Columns by position: 1 closing moment, 2 units tallied; rows with the same key add up. A
    // null closing gives an invalid date, whose day() and month() are 0, a key ListaConferido
    // never lists.
    QMap<int, qint64> somas;
    const TDataPacket p = TDm::RelatorioProdutividadeIndividualPeriodo(periodo, pCodigoUsuario);
    for (const auto& l : p.Linhas())
        somas[chave(DiaDe(l[1]))] += l[2].toLongLong();
    return somas;
}

TDataPacket ListaConferido(int primeiro, int ultimo, const QMap<int, qint64>& somas)
{
    // One row per key from primeiro to ultimo, 0 where the user tallied nothing, so the series has
    // no gaps.
    TDataPacket r(TFieldDefs{Int("Data"), Big("qtConferida")});
    for (int i = primeiro; i <= ultimo; ++i)
        r.AdicionarLinha({i, somas.value(i, 0)});
    return r;
}

// ---- Dashboard -------------------------------------------------------------------------

TdmEntradaConsultas::TFiltroPainel Painel(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal,
                                         const QString& pNrFiscal)
{
    // The closing moments are not set here; MesesFechamento sets them when a base year is given.
    TdmEntradaConsultas::TFiltroPainel f;
    f.CdEntrada = pCdEntrada;
    f.Entrada = {pDtInicial, pDtFinal};
    f.NrFiscal = pNrFiscal;
    return f;
}

// The closing moments of pMeses months ending with pMesBase of pAnoBase;
// pAnoBase 0 leaves them open, a month that does not exist selects nothing.
void MesesFechamento(TdmEntradaConsultas::TFiltroPainel& f, int pAnoBase, int pMesBase, int pMeses)
{
    if (pAnoBase <= 0)
        return;
    // Example: pMesBase 3, pMeses 12 gives FechamentoIni as the first of April of the year before
    // and FechamentoFim as the first of April of pAnoBase, twelve whole months ending with March;
    // pMeses 1 gives March alone.
    const QDate mes(pAnoBase, pMesBase, 1);
    // An invalid month, such as 13, puts kNenhumDia at both ends.
    f.FechamentoIni = mes.isValid() ? mes.addMonths(1 - pMeses) : kNenhumDia;
    f.FechamentoFim = mes.isValid() ? mes.addMonths(1) : kNenhumDia;
}

QString NomeSetor(const QString& nome, int codigo)
{
    // Code 0 or a blank name is shown as not addressed; otherwise every "PICKING " in the name is
    // removed, so "PICKING A" becomes "A".
    if (codigo == 0 || nome.isEmpty())
        return QStringLiteral("Não endereçado");
    return QString(nome).remove(QStringLiteral("PICKING "));
}

int MesesEntre(const QVariant& de, const QVariant& ate)
{
    const QDate a = DiaDe(de), b = DiaDe(ate);
    // Only years and months count, not days: from the 31st of one month to the 1st of the next
    // gives 1, from the 1st to the 31st of one month gives 0. A null side gives an invalid date,
    // so callers test for null first.
    return (b.year() - a.year()) * 12 + b.month() - a.month();
}
}  // namespace

// ---- Monitoring and follow-up ---------------------------------------------------------

TDataPacket TEntradaConsultas::AcompanhamentoCheckIn(const QDate& pDtInicial, const QDate& pDtFinal)
{
    // The dates are passed as given, without the checks LerPeriodo makes.
    const TDataPacket p = TDm::AcompanhamentoCheckIn({pDtInicial, pDtFinal});
    // The arrival's day and time stay a date and a time: the grid shows them as
    // "dd/mm/yyyy" and "hh:mm:ss", and a spreadsheet sorts them as such.
    TDataPacket r(TFieldDefs{Int("CdEntrada"), Momento("DtEntrada"), Momento("DtConferencia"), Txt("NmEntradaStatus"),
                             Campo(QStringLiteral("DtChegadaCarga"), TFieldType::ftDate),
                             Campo(QStringLiteral("HrChegadaCarga"), TFieldType::ftTime), Int("QtNotaFiscal"), Int("QtEntrada"),
                             Int("QtSegregado"), Int("QtDevolvida"), Int("QtEspera"), Momento("ChegaCarga"),
                             Momento("ConfIni"), Momento("ConfFin")});
    for (int i = 0; i < p.RecordCount(); ++i) {
        // Reads a field of row i by name, so the statement's column order does not matter here.
        auto v = [&](const char* campo) { return p.Valor(i, QLatin1String(campo)); };
        const QDate chegada = v("DtChegadaCarga").toDate();
        const QTime hora = v("HrChegadaCarga").toTime();
        // An invalid arrival date or time becomes a null of its own type; the three moments join
        // each stored date with its time through Juntar, so a missing time reads as midnight.
        r.AdicionarLinha({v("CdEntrada"), v("DtEntrada"), v("DtConferencia"), v("NmEntradaStatus"),
                          chegada.isValid() ? QVariant(chegada) : QVariant(QMetaType(QMetaType::QDate)),
                          hora.isValid() ? QVariant(hora) : QVariant(QMetaType(QMetaType::QTime)), v("QtNotaFiscal"),
                          v("QtEntrada"), v("QtSegregado"), v("QtDevolvida"), v("QtEspera"),
                          Juntar(v("DtChegadaCarga"), v("HrChegadaCarga")), Juntar(v("DtConfIni"), v("HrConfIni")),
                          Juntar(v("DtConfFin"), v("HrConfFin"))});
    }
    return r;
}

TDataPacket TEntradaConsultas::AcompanharConferencia()
{
    // The reference day comes from TRelogio::Hoje, not from the caller.
    return TDm::AcompanharConferencia(TRelogio::Hoje());
}

TDataPacket TEntradaConsultas::AcompanharConferenciaFornecedor(int pCodigo)
{
    // Same reference day as AcompanharConferencia.
    return TDm::AcompanharConferenciaFornecedor(pCodigo, TRelogio::Hoje());
}

TDataPacket TEntradaConsultas::AcompanharConferenciaPedido(int pCodigo)
{
    return TDm::AcompanharConferenciaPedido(pCodigo);
}

// ---- Receipt views ------------------------------------------------------------------------

TDataPacket TEntradaConsultas::EntradaDetalhe(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal,
                                              const QString& pNrFiscal)
{
    // The invoice number is trimmed before it reaches the statement.
    TDataPacket p = TDm::EntradaDetalhe(pCdEntrada, {pDtInicial, pDtFinal}, pNrFiscal.trimmed());
    // By the closing day, then by code within the day.
    const int cFech = p.IndiceCampoObrigatorio(QStringLiteral("dtConferencia"));
    const int cCod = p.IndiceCampoObrigatorio(QStringLiteral("CdEntrada"));
    // stable_sort keeps the statement's order for rows with the same closing day and code; only
    // the day of dtConferencia counts, not its time.
    std::stable_sort(p.Linhas().begin(), p.Linhas().end(), [&](const auto& a, const auto& b) {
        const QDate da = DiaDe(a[cFech]), db = DiaDe(b[cFech]);
        return da != db ? da < db : a[cCod].toInt() < b[cCod].toInt();
    });
    return p;
}

TDataPacket TEntradaConsultas::EntradaDetalheLote(int pCdEntrada)
{
    return TDm::EntradaDetalheLotes(pCdEntrada);
}

TDataPacket TEntradaConsultas::EntradaEspelho(qint64 pCdProduto, int pCdEntrada, const QDate& pDtInicial,
                                              const QDate& pDtFinal, const QString& pNrFiscal)
{
    // Same trimming of the invoice number as EntradaDetalhe.
    return TDm::EspelhoEntrada(pCdProduto, pCdEntrada, {pDtInicial, pDtFinal}, pNrFiscal.trimmed());
}

// ---- Blind tally sheet ------------------------------------------------------------------------

TDataPacket TEntradaConsultas::PlanilhaCegaProdutos(int pCdEntrada)
{
    return TDm::PlanilhaCegaProdutos(pCdEntrada);
}

TDataPacket TEntradaConsultas::PlanilhaCegaLotes(int pCdEntrada)
{
    return TDm::PlanilhaCegaLotes(pCdEntrada);
}

TDataPacket TEntradaConsultas::PlanilhaCegaEANs(int pCdEntrada)
{
    const TDataPacket p = TDm::PlanilhaCegaEANs(pCdEntrada);
    // The last five characters the checker reads off a barcode, zero-padded.
    QList<QPair<qint64, QString>> pares;
    for (const auto& l : p.Linhas()) {
        // Column 0 is the product, 1 the EAN; five zeros are put in front before the last five
        // characters are taken, so "123" becomes "00123" and a 13-digit code keeps its last five
        // digits.
        const QPair<qint64, QString> par{l[0].toLongLong(), (QStringLiteral("00000") + l[1].toString()).right(5)};
        // Two EANs of one product ending in the same five characters give one row.
        if (!pares.contains(par))
            pares << par;
    }
    // QPair sorts by product, then by the five characters.
    std::sort(pares.begin(), pares.end());
    TDataPacket r(TFieldDefs{Big("cdProduto"), Txt("nmEAN")});
    for (const auto& par : pares)
        r.AdicionarLinha({par.first, par.second});
    return r;
}

// static_cast does no runtime check: these three overloads need the object to be a TEntrada.
TDataPacket TEntradaConsultas::PlanilhaCegaProdutos() const
{
    return PlanilhaCegaProdutos(static_cast<const TEntrada*>(this)->Codigo());
}

TDataPacket TEntradaConsultas::PlanilhaCegaLotes() const
{
    return PlanilhaCegaLotes(static_cast<const TEntrada*>(this)->Codigo());
}

TDataPacket TEntradaConsultas::PlanilhaCegaEANs() const
{
    return PlanilhaCegaEANs(static_cast<const TEntrada*>(this)->Codigo());
}

// ---- Automatic-movement report --------------------------------------------------

namespace {
// A typed code, or a refusal with the field's message.
qlonglong CodigoDigitado(const QString& texto, const QString& mensagem)
{
    // Trimmed text that is not an integer, or is negative, is refused; "0" passes.
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok || n < 0)
        Recusar(mensagem);
    return n;
}

QString SemZerosEsquerda(const QString& digitos)
{
    // "000123" gives "123"; an all-zero text gives an empty string.
    qsizetype i = 0;
    while (i < digitos.size() && digitos[i] == u'0')
        ++i;
    return digitos.mid(i);
}

// The picking address as shown, under the mask of its address type; each mask
// is read once per search.
void AcrescentarEnderecoMascarado(TDataPacket& dados)
{
    // The field is added first and each row then gets one value at its end, so field and values
    // line up as the last column.
    dados.Campos() << Campo(QStringLiteral("Endereco"), TFieldType::ftString);
    QString mascaraPallet, mascaraPicking;
    bool lidaPallet = false, lidaPicking = false;
    for (int l = 0; l < dados.RecordCount(); ++l) {
        // Any type other than PALLET, case aside, including an empty one, uses the picking mask.
        const bool pallet =
            dados.Valor(l, QStringLiteral("nmEnderecoTipo")).toString().toUpper() == QStringLiteral("PALLET");
        QString& mascara = pallet ? mascaraPallet : mascaraPicking;
        bool& lida = pallet ? lidaPallet : lidaPicking;
        // Each mask is read the first time a row needs it: a packet with only pallet rows never
        // reads the picking mask, an empty packet reads none.
        if (!lida) {
            mascara = TParametro::PegarParametro(pallet ? QStringLiteral("endMascaraPallet")
                                                        : QStringLiteral("endMascaraPicking"));
            lida = true;
        }
        dados.Linha(l).append(
            AplicarMascaraEndereco(dados.Valor(l, QStringLiteral("NmEndereco")).toString(), mascara));
    }
}
}  // namespace

TDataPacket TEntradaConsultas::MovimentacaoAutomatica(const TFiltroMovAutomatica& pFiltro)
{
    TDm::TFiltroMovimentacaoAutomatica f;
    // Blank text fields below leave their filter unset.
    f.TodosOsTipos = pFiltro.Divergencia;
    f.Entrada = {pFiltro.DataInicial, pFiltro.DataFinal};
    if (!pFiltro.CodigoEntrada.trimmed().isEmpty())
        f.CdEntrada = CodigoDigitado(pFiltro.CodigoEntrada, QStringLiteral("Código da Entrada inválido!"));
    if (!pFiltro.NotaFiscal.trimmed().isEmpty()) {
        const QString nf = pFiltro.NotaFiscal.trimmed();
        // The number is refused when SomenteNumeros changes the trimmed text.
        if (SomenteNumeros(nf) != nf)
            Recusar(QStringLiteral("Nota Fiscal inválida!"));
        // The invoice number is compared as a number, leading zeros aside.
        f.NrNotaFiscal = SemZerosEsquerda(nf);
    }
    if (!pFiltro.CodigoFornecedor.trimmed().isEmpty())
        f.CdFornecedor = CodigoDigitado(pFiltro.CodigoFornecedor, QStringLiteral("Código do Fornecedor inválido!"));
    TDataPacket dados = TDm::MovimentacaoAutomatica(f);
    // The address column is added after the query, on the rows it returned.
    AcrescentarEnderecoMascarado(dados);
    return dados;
}

// ---- Check-in dashboard family -------------------------------------------------------------

TDataPacket TEntradaConsultas::DshEntrada01(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal)
{
    return TDm::DshEntrada01(pCdEntrada, {pDtInicial, pDtFinal});
}

TDataPacket TEntradaConsultas::DhsEntrPorUsuario(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal)
{
    return TDm::DhsEntrPorUsuario(pCdEntrada, {pDtInicial, pDtFinal});
}

TDataPacket TEntradaConsultas::DhsEntradaAnual(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal,
                                               const QString& pNrFiscal, int pAnoBase, int pMesBase)
{
    // pMesBase is taken as the last of twelve closing months.
    auto f = Painel(pCdEntrada, pDtInicial, pDtFinal, pNrFiscal.trimmed());
    MesesFechamento(f, pAnoBase, pMesBase, 12);
    QMap<QPair<int, int>, qint64> somas;
    const TDataPacket p = TDm::DhsEntradaAnual(f);
    // Column 1 is the closing moment, column 2 the quantity; rows add up by year and month.
    for (const auto& l : p.Linhas()) {
        const QDate d = DiaDe(l[1]);
        somas[{d.year(), d.month()}] += l[2].toLongLong();
    }
    TDataPacket r(TFieldDefs{Int("AnoBase"), Int("MesBase"), Big("QtEntrada")});
    // QMap gives ascending year, then month; months without rows are not listed, unlike
    // ListaConferido.
    for (auto it = somas.cbegin(); it != somas.cend(); ++it)
        r.AdicionarLinha({it.key().first, it.key().second, it.value()});
    return r;
}

TDataPacket TEntradaConsultas::DhsEntradaMesSetor(int pCdEntrada, const QDate& pDtInicial, const QDate& pDtFinal,
                                                  const QString& pNrFiscal, int pAnoBase, int pMesBase)
{
    auto f = Painel(pCdEntrada, pDtInicial, pDtFinal, pNrFiscal.trimmed());
    MesesFechamento(f, pAnoBase, pMesBase, 1);
    return TDm::DhsEntradaMesSetor(f);
}

TDataPacket TEntradaConsultas::DhsSegregadoMesSetor(int pAnoBase, int pMesBase)
{
    // No entry code, dates or invoice: only the closing month filters.
    auto f = Painel(0, QDate(), QDate(), QString());
    MesesFechamento(f, pAnoBase, pMesBase, 1);
    return TDm::DhsSegregadoMesSetor(f);
}

TDataPacket TEntradaConsultas::DhsDevolucaoMesSetor(int pAnoBase, int pMesBase)
{
    auto f = Painel(0, QDate(), QDate(), QString());
    MesesFechamento(f, pAnoBase, pMesBase, 1);
    return TDm::DhsDevolucaoMesSetor(f);
}

TDataPacket TEntradaConsultas::DhsEntrPorSetor(int pMesBase, int pAnoBase)
{
    // This one takes the month before the year. The statement gets the first of the month and the
    // first of the next; an invalid month gives kNenhumDia at both.
    const QDate mes(pAnoBase, pMesBase, 1);
    return mes.isValid() ? TDm::DhsEntrPorSetor(mes, mes.addMonths(1)) : TDm::DhsEntrPorSetor(kNenhumDia, kNenhumDia);
}

// ---- Analytical reports ------------------------------------------------------------------

TDataPacket TEntradaConsultas::RelatorioEficiencia(const QString& pDataInicial, const QString& pDataFinal)
{
    const TPeriodo periodo = LerPeriodo(pDataInicial, pDataFinal);
    // One row per day with receipts open, as EficienciaPorDia returns them.
    TDataPacket r(TFieldDefs{Campo(QStringLiteral("Data"), TFieldType::ftDate), Big("qtNotas"),
                             Big("qtNotasConferidas"), Big("qtVolumes"), Big("qtVolumesConferidos"),
                             Big("qtUnidades"), Big("qtUnidadesConferidas")});
    for (const TDiaEficiencia& d : EficienciaPorDia(periodo))
        r.AdicionarLinha({d.Dia, d.Notas, d.NotasConf, d.Volumes, d.VolumesConf, d.Unidades, d.UnidadesConf});
    return r;
}

TDataPacket TEntradaConsultas::GraficosEficiencia(const QString& pDataInicial, const QString& pDataFinal, int Tipo)
{
    const TPeriodo periodo = LerPeriodo(pDataInicial, pDataFinal);
    TDataPacket r(TFieldDefs{Txt("Label"), Txt("Value"), Txt("RGB")});
    for (const TDiaEficiencia& d : EficienciaPorDia(periodo)) {
        // Tipo 0 to 5 picks from this list in order, so 3 gives VolumesConf; 6 gives the unit
        // efficiency percentage; any other value leaves Value empty but still lists the day.
        const qint64 medidas[] = {d.Notas, d.NotasConf, d.Volumes, d.VolumesConf, d.Unidades, d.UnidadesConf};
        QString valor;
        if (Tipo >= 0 && Tipo <= 5)
            valor = QString::number(medidas[Tipo]);
        else if (Tipo == 6)
            valor = Percentual(d.UnidadesConf, d.Unidades);
        r.AdicionarLinha({Rotulo(d.Dia), valor, kCorGrafico});
    }
    return r;
}

TDataPacket TEntradaConsultas::RelatorioEficienciaDiario(int pMes, int pAno, int pTipo)
{
    // The month is checked before the targets are read, so a bad month refuses even without
    // targets.
    const TPeriodo mes = Mes(pAno, pMes, 1, kMesAnoInvalido);
    const TMetas metas = LerMetas();
    // A negative pTipo gives the table, with the day number and boxes, over the whole month; any
    // other value gives the chart up to today, without boxes, so a month still to come has no
    // rows.
    if (pTipo < 0) {
        TDataPacket r(TFieldDefs{Int("Data"), Int("vlMeta"), Int("vlAceitavel"), Big("qtUnidadesConferidas"),
                                 Big("qtUnidades"), Big("QtNotas"), Big("QtNotasConferidas"), Big("QtCaixa"),
                                 Big("QtCaixaConferidas")});
        // Without both targets only the columns are returned.
        if (!metas.Existem)
            return r;
        for (const TDiaIndicador& d : IndicadoresPorDia(mes, mes.Fim, true))
            r.AdicionarLinha({d.Dia.day(), metas.Meta, metas.Aceitavel, d.UnidadesConf, d.Unidades, d.Notas,
                              d.NotasConf, d.Caixas, d.CaixasConf});
        return r;
    }
    TDataPacket r(CamposGraficoIndicadores());
    if (!metas.Existem)
        return r;
    for (const TDiaIndicador& d : IndicadoresPorDia(mes, TRelogio::Hoje(), false))
        AdicionarGrafico(r, d.Dia, metas, d);
    return r;
}

TDataPacket TEntradaConsultas::RelatorioEficienciaMensal(int pAno, int pTipo)
{
    // From the first of January to 31 December of pAno; a year that forms no date, such as 0, is
    // refused.
    const TPeriodo ano = Mes(pAno, 1, 12, kAnoInvalido);
    const TMetas metas = LerMetas();
    // pTipo 0 is the table, any other value the chart.
    TDataPacket r(pTipo == 0 ? TFieldDefs{Int("Data"), Int("vlMeta"), Int("vlAceitavel"), Big("qtUnidades"),
                                          Big("qtUnidadesConferidas")}
                             : CamposGraficoIndicadores());
    if (!metas.Existem)
        return r;
    // The months sum their days; the targets are percentages and stay as they are.
    QMap<int, TDiaIndicador> meses;
    // pTipo 1 stops at today; other values walk the whole year.
    for (const TDiaIndicador& d : IndicadoresPorDia(ano, pTipo == 1 ? TRelogio::Hoje() : ano.Fim, false)) {
        TDiaIndicador& m = meses[d.Dia.month()];
        // Dia becomes the first of the month, so the chart label reads "01/MM".
        m.Dia = QDate(d.Dia.year(), d.Dia.month(), 1);
        m.Notas += d.Notas;
        m.NotasConf += d.NotasConf;
        m.Caixas += d.Caixas;
        m.CaixasConf += d.CaixasConf;
        m.Unidades += d.Unidades;
        m.UnidadesConf += d.UnidadesConf;
    }
    // QMap gives the months in order; a month appears once any of its days was walked.
    for (const TDiaIndicador& m : meses) {
        if (pTipo == 0)
            r.AdicionarLinha({m.Dia.month(), metas.Meta, metas.Aceitavel, m.Unidades, m.UnidadesConf});
        else
            AdicionarGrafico(r, m.Dia, metas, m);
    }
    return r;
}

TDataPacket TEntradaConsultas::RelatorioProdutividadeGeral(const QString& pDataInicial, const QString& pDataFinal)
{
    return TDm::RelatorioProdutividadeGeral(LerPeriodo(pDataInicial, pDataFinal));
}

TDataPacket TEntradaConsultas::RelatorioProdutividadeIndividual(const QString& pDataInicial,
                                                                const QString& pDataFinal)
{
    const TPeriodo periodo = LerPeriodo(pDataInicial, pDataFinal);
    // The support file lists the start and the day after the end as the statement's two
    // parameters.
    GravarComando(QStringLiteral("ProdIndividual.Sql"), TDm::qryRelatorioProdutividadeIndividual,
                  {{QStringLiteral("pDtIni"), periodo.Inicio}, {QStringLiteral("pDtFim"), periodo.Fim.addDays(1)}});
    return TDm::RelatorioProdutividadeIndividual(periodo);
}

TDataPacket TEntradaConsultas::RelatorioProdutividadeIndividualDiario(int pMes, int pAno, int pCodigoUsuario)
{
    const TPeriodo mes = Mes(pAno, pMes, 1, kMesAnoInvalido);
    // Days 1 to the month's last, keyed by the day of the closing.
    return ListaConferido(1, mes.Inicio.daysInMonth(),
                          ConferidoPor(mes, pCodigoUsuario, [](const QDate& d) { return d.day(); }));
}

TDataPacket TEntradaConsultas::RelatorioProdutividadeIndividualMensal(int pAno, int pCodigoUsuario)
{
    const TPeriodo ano = Mes(pAno, 1, 12, kAnoInvalido);
    // Months 1 to 12, keyed by the month of the closing.
    return ListaConferido(1, 12, ConferidoPor(ano, pCodigoUsuario, [](const QDate& d) { return d.month(); }));
}

TDataPacket TEntradaConsultas::RelatorioEntradaPorProduto(qint64 pCodigoProduto, const QString& pCodigoLote,
                                                          const QString& pDataInicial, const QString& pDataFinal)
{
    // A blank date field becomes a far bound, so leaving one empty opens that side of the period;
    // typed dates are still checked by LerPeriodo.
    const TPeriodo periodo =
        LerPeriodo(DataVazia(pDataInicial) ? QStringLiteral("01/01/1800") : pDataInicial,
                   DataVazia(pDataFinal) ? QStringLiteral("31/12/3000") : pDataFinal);
    QString lote = pCodigoLote;
    CuringaSeVazio(lote);
    const TDataPacket p = TDm::RelatorioEntradaPorProduto(pCodigoProduto, lote, periodo);

    // Totals per product: its lines (each once) and its lots.
    struct TTotal {
        QSet<int> Entradas;
        qint64 NotaFiscal = 0, Entrada = 0, Segregado = 0, Devolvido = 0;
    };
    QMap<qint64, TTotal> totais;
    for (const auto& l : p.Linhas()) {
        // Columns by position: 0 entry code, 5 product, 8 invoice quantity, 9 lot, 10 entered, 11
        // segregated, 12 returned.
        TTotal& t = totais[l[5].toLongLong()];
        // The invoice quantity counts once per entry and product, however many lot rows that entry
        // has, while the lot quantities add up from every row. Example: entry 7 with two lot rows,
        // each with invoice 100, entered 60 and 40, gives ttlNotaFiscal 100, ttlEntrada 100,
        // ttlEntradas 1.
        if (!t.Entradas.contains(l[0].toInt())) {
            t.Entradas.insert(l[0].toInt());
            t.NotaFiscal += l[8].toLongLong();
        }
        t.Entrada += l[10].toLongLong();
        t.Segregado += l[11].toLongLong();
        t.Devolvido += l[12].toLongLong();
    }
    TDataPacket r(TFieldDefs{Int("cdEntrada"), Momento("dtEntrada"), Txt("nmEntradaTipo"), Txt("nmEntradaStatus"),
                             Txt("nrNotaFiscal"), Big("cdProduto"), Txt("nmProduto"), Txt("nmFornecedor"),
                             Int("qtNotaFiscal"), Big("ttlEntradas"), Big("ttlNotaFiscal"), Txt("nmLote"),
                             Int("qtEntrada"), Int("qtSegregada"), Int("qtDevolvida"), Big("ttlEntrada"),
                             Big("ttlSegregado"), Big("ttlDevolvido")});
    for (const auto& l : p.Linhas()) {
        // Every row repeats the totals of its product.
        const TTotal& t = totais[l[5].toLongLong()];
        // A null lot becomes an empty string.
        r.AdicionarLinha({l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8], qint64(t.Entradas.size()),
                          t.NotaFiscal, l[9].isNull() ? QString() : l[9].toString(), l[10].toInt(), l[11].toInt(),
                          l[12].toInt(), t.Entrada, t.Segregado, t.Devolvido});
    }
    return r;
}

TDataPacket TEntradaConsultas::RelatorioLotesDivergentes(const QString& pCodigo, const QString& pDataEntrada,
                                                         const QString& pNotaFiscal, const QString& pDataNotaFiscal,
                                                         const QString& pCodigoEntradaTipo,
                                                         const QString& pCodigoFornecedor,
                                                         const QString& pCodigoProduto)
{
    TdmEntradaConsultas::TFiltroLotesDivergentes f;
    f.CdEntrada = pCodigo;
    CuringaSeVazio(f.CdEntrada);
    // A blank date leaves its filter unset; a typed one must parse.
    if (!DataVazia(pDataEntrada))
        f.DtEntrada = LerData(pDataEntrada, QStringLiteral("Data da Entrada inválida!"));
    f.NrNotaFiscal = u'%' + TSqlDialect::TextoLiteralLike(pNotaFiscal.trimmed(), 20);
    if (!DataVazia(pDataNotaFiscal))
        f.DtNotaFiscal = LerData(pDataNotaFiscal, QStringLiteral("Data da Nota Fiscal inválida!"));
    f.CdEntradaTipo = pCodigoEntradaTipo;
    CuringaSeVazio(f.CdEntradaTipo);
    f.CdFornecedor = pCodigoFornecedor;
    CuringaSeVazio(f.CdFornecedor);
    f.CdProduto = pCodigoProduto;
    CuringaSeVazio(f.CdProduto);
    return TDm::RelatorioLotesDivergentes(f);
}

TDataPacket TEntradaConsultas::RelatorioLotesDivergentesProdutos(int pCodigoEntrada)
{
    return TDm::RelatorioLotesDivergentesProdutos(pCodigoEntrada);
}

TDataPacket TEntradaConsultas::RelatorioLotesDivergentesLotes(int pCodigoEntrada)
{
    return TDm::RelatorioLotesDivergentesLotes(pCodigoEntrada);
}

TDataPacket TEntradaConsultas::RelatorioValidadeMinima(const QString& pCodEntrada, const QString& pDataInicial,
                                                       const QString& pDataFinal, const QString& pCodTipo,
                                                       const QString& pNotaFiscal, const QString& pCodFornecedor,
                                                       const QString& pCodProduto)
{
    TdmEntradaConsultas::TFiltroValidadeMinima f;
    f.CdEntrada = pCodEntrada;
    CuringaSeVazio(f.CdEntrada);
    f.NrNotaFiscal = pNotaFiscal;
    CuringaSeVazio(f.NrNotaFiscal);
    f.CdEntradaTipo = pCodTipo;
    CuringaSeVazio(f.CdEntradaTipo);
    f.CdFornecedor = pCodFornecedor;
    CuringaSeVazio(f.CdFornecedor);
    f.CdProduto = pCodProduto;
    CuringaSeVazio(f.CdProduto);
    // A blank start becomes the first of January 1900 and a blank end today plus 120 months.
    f.Entrada.Inicio = DataVazia(pDataInicial) ? QDate(1900, 1, 1) : LerData(pDataInicial, kDataInicialInvalida);
    f.Entrada.Fim = DataVazia(pDataFinal) ? TRelogio::Hoje().addMonths(120) : LerData(pDataFinal, kDataFinalInvalida);

    const TDataPacket p = TDm::RelatorioValidadeMinima(f);
    TFieldDefs campos = p.Campos();
    const int cMinima = p.IndiceCampoObrigatorio(QStringLiteral("dtValidadeMinima"));
    const int cVenc = p.IndiceCampoObrigatorio(QStringLiteral("dtVencimento"));
    // Meses goes right after dtValidadeMinima, at the same index in the fields and in every row,
    // so later columns move one place.
    campos.insert(cMinima + 1, Int("Meses"));
    TDataPacket r(campos);
    for (const auto& l : p.Linhas()) {
        QVector<QVariant> linha = l;
        // Null when either date is null; otherwise MesesEntre, so a minimum in March and an expiry
        // in January of the next year gives 10.
        linha.insert(cMinima + 1, l[cMinima].isNull() || l[cVenc].isNull()
                                      ? QVariant(QMetaType(QMetaType::Int))
                                      : QVariant(MesesEntre(l[cMinima], l[cVenc])));
        r.AdicionarLinha(linha);
    }
    return r;
}

TDataPacket TEntradaConsultas::DesempenhoCheckIn(const QDate& pDtInicial, const QDate& pDtFinal)
{
    // The dates are used as given.
    const TPeriodo periodo{pDtInicial, pDtFinal};
    // At debug level the statement and its period parameters go to DesempCheckIn.Sql before the
    // query runs.
    GravarComando(QStringLiteral("DesempCheckIn.Sql"), TDm::SqlDesempenhoCheckIn(periodo), TDm::ParametrosPeriodo(periodo));
    const TDataPacket p = TDm::DesempenhoCheckIn(periodo);

    // The sectors by code become columns; the users keep the statement's order.
    QMap<int, QString> setores;
    QList<int> usuarios;
    QMap<int, QString> nomes;
    QMap<QPair<int, int>, qint64> quantidades;
    for (const auto& l : p.Linhas()) {
        // Columns by position: 0 user, 1 user name, 2 sector code, 3 sector name, 4 quantity.
        const int usuario = l[0].toInt(), setor = l[2].toInt();
        // QMap orders the sectors by code, so the columns come in ascending code; a later row's
        // name for a code replaces the earlier one.
        setores.insert(setor, NomeSetor(l[3].toString(), setor));
        // A user is listed when first seen, keeping the statement's order.
        if (!nomes.contains(usuario)) {
            usuarios << usuario;
            nomes.insert(usuario, l[1].toString());
        }
        quantidades[{usuario, setor}] += l[4].toLongLong();
    }
    // No rows means no sectors, and the report is refused with kSemCheckIn, which is also logged.
    if (setores.isEmpty())
        Recusar(kSemCheckIn);

    TFieldDefs campos{Int("CdUsuario"), Txt("NmUsuario")};
    // One large-integer column per sector, named by its shown name.
    for (const QString& nome : setores)
        campos << Campo(nome, TFieldType::ftLargeint);
    campos << Big("TotalSKU");
    TDataPacket r(campos);
    for (const int usuario : usuarios) {
        QVector<QVariant> linha{usuario, nomes.value(usuario)};
        qint64 total = 0;
        for (auto it = setores.cbegin(); it != setores.cend(); ++it) {
            // A user with nothing in a sector gets 0 there.
            const qint64 qt = quantidades.value({usuario, it.key()}, 0);
            linha << qt;
            total += qt;
        }
        // TotalSKU is the sum of the user's sector columns.
        linha << total;
        r.AdicionarLinha(linha);
    }
    return r;
}
