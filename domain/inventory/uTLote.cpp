#include "domain/inventory/uTLote.h"
#include "core/uSqlDialect.h"

#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmLote.h"
#include "domain/inventory/uTProduto.h"

#include <algorithm>
#include <optional>

static_assert(TLote::TamanhoLote == TdmLote::TamanhoLote, "the form and the table hold lots of one width");

namespace {
const QString kFalhaSalvar = QStringLiteral("Não foi possível Alterar o Lote!!!");
const QString kFalhaCorrecao = QStringLiteral("Não foi possível realizar a correção. Ocorreu um erro.");
const QString kOutroLote = QStringLiteral("Alteração inválida!\rExiste outro Lote cadastrado com essa descrição");
const QString kVencimentoInvalido = QStringLiteral("Data de Vencimento inválida!");
const QString kRecusaCorrecao = QStringLiteral("Não foi possível realizar a correção.\r");

// A correction refused for a reason the operator can act on (shown as it is).
class ERecusaCorrecao : public EErro {
public:
    using EErro::EErro;
};

// A session with the server lost under a save goes on as it came: its
// message says what became of the save (undone by the server, or met at the
// commit and perhaps stored), which the save's own failure words would hide.
void PassarConexaoPerdida(const std::exception& e)
{
    if (const auto* perdida = dynamic_cast<const EConexaoPerdida*>(&e))
        throw *perdida;
}

// Expiry-named lots further ahead than this are typed in the lot form, not at the dock.
constexpr int kMesesLimiteVencimento = 360;
// An expiry-named lot is taken as made this long before it expires.
constexpr int kMesesFabricacaoAntesVencimento = 24;
}  // namespace

TLote::TLote() : TPadrao(QStringLiteral("TLote")) {}

TLote::~TLote() = default;

TProduto* TLote::Produto()
{
    if (!FProduto && FCodigoProduto > 0)
        SetProduto(TProduto::PegarProduto(QString::number(FCodigoProduto)));
    return FProduto.get();
}

void TLote::SetProduto(std::unique_ptr<TProduto> v)
{
    FProduto = std::move(v);
    FCodigoProduto = FProduto ? FProduto->Codigo() : 0;
}

// ---- Loading -----------------------------------------------------------------------------------

std::unique_ptr<TLote> TLote::DoPacote(const TDataPacket& p)
{
    auto lote = std::make_unique<TLote>();
    if (p.IsEmpty())
        lote->GerarNaoEncontrado(QStringLiteral("Lote não encontrado!"));
    lote->FCodigo = p.Valor(0, QStringLiteral("cdLote")).toInt();
    lote->FLote = p.Valor(0, QStringLiteral("nmLote")).toString();
    lote->FDataFabricacao = p.Valor(0, QStringLiteral("dtFabricacao")).toDateTime();
    lote->FDataVencimento = p.Valor(0, QStringLiteral("dtVencimento")).toDateTime();
    lote->FCodigoProduto = p.Valor(0, QStringLiteral("cdProduto")).toLongLong();
    return lote;
}

std::unique_ptr<TLote> TLote::PegarLote(int pCodigo)
{
    TDataPacket p;
    try {
        p = TdmLote::PegarLoteCodigo(pCodigo);
    } catch (const std::exception& e) {
        TLote().GerarNaoEncontrado(MensagemDe(e));
    }
    return DoPacote(p);
}

std::unique_ptr<TLote> TLote::PegarLote(qint64 pCodigoProduto, const QString& pLote)
{
    TDataPacket p;
    try {
        p = TdmLote::PegarLoteDescricao(pCodigoProduto, pLote);
    } catch (const std::exception& e) {
        TLote().GerarNaoEncontrado(MensagemDe(e));
    }
    return DoPacote(p);
}

TDataPacket TLote::PegarLoteEspera(const QString& pCdProduto)
{
    bool ok = false;
    const qint64 codigo = pCdProduto.trimmed().toLongLong(&ok);
    return TdmLote::PegarLoteEspera(ok ? codigo : 0);
}

// ---- Creating the lots the check-in names itself -----------------------------------------------

QString TLote::NomeVencimento(const QDate& pVencimento)
{
    return pVencimento.toString(QStringLiteral("yyMMdd"));
}

std::unique_ptr<TLote> TLote::CriarLote(qint64 pCodigoProduto, const QDateTime& pFabricacao,
                                        const QDateTime& pVencimento, const QString& pUsuario)
{
    auto lote = std::make_unique<TLote>();
    lote->FDataFabricacao = pFabricacao;
    lote->FDataVencimento = pVencimento;
    lote->FLote = NomeVencimento(pVencimento.date());
    lote->FLoteAntigo = lote->FLote;
    lote->FUsuario = pUsuario;
    lote->SetProduto(TProduto::PegarProduto(QString::number(pCodigoProduto)));
    lote->Salvar();
    return lote;
}

std::unique_ptr<TLote> TLote::CriarLoteAutomatico(qint64 pCodigoProduto, int pMesesValidade, const QString& pUsuario)
{
    const QDateTime agora = TRelogio::Agora();
    return CriarLote(pCodigoProduto, agora, agora.addMonths(pMesesValidade), pUsuario);
}

std::unique_ptr<TLote> TLote::CriarLoteVencimento(qint64 pCodigoProduto, const QString& pNome, const QString& pUsuario)
{
    const QString nome = pNome.trimmed();
    QDate data;
    if (nome.size() == 6 && SomenteNumeros(nome) == nome)
        data = QDate(AnoComSeculo(nome.left(2).toInt()), nome.mid(2, 2).toInt(), nome.mid(4, 2).toInt());
    if (!data.isValid())
        TLote().GerarNaoEncontrado(kVencimentoInvalido);

    const QDateTime agora = TRelogio::Agora();
    const QDateTime vencimento(data, QTime(0, 0));
    if (vencimento > agora.addMonths(kMesesLimiteVencimento))
        TLote().GerarNaoEncontrado(kVencimentoInvalido
                                   + QStringLiteral("\rA Data de Vecimento está fora dos limites. Para confirmar o "
                                                    "cadastro deste Lote, utilize a tela de edição dos Lotes"));
    QDateTime fabricacao = vencimento.addMonths(-kMesesFabricacaoAntesVencimento);
    if (fabricacao > agora)
        fabricacao = agora;
    return CriarLote(pCodigoProduto, fabricacao, vencimento, pUsuario);
}

// ---- Saving ------------------------------------------------------------------------------------

void TLote::Validar()
{
    if (FCodigo < 0)
        GerarErro(QStringLiteral("Código do Lote inválido!"));
    FLote = RemoverEspacos(FLote);
    if (FLote.isEmpty())
        GerarErro(QStringLiteral("Informe o Número do Lote!"));
    ValidarDatas();
    if (!FProduto)
        GerarErro(QStringLiteral("Informe o Produto ao qual este Lote pertence!"));

    const TDataPacket lotes = TProduto::ListarLotes(FProduto->Codigo());
    const int colNome = lotes.IndiceCampoObrigatorio(QStringLiteral("nmLote"));
    const int colCodigo = lotes.IndiceCampoObrigatorio(QStringLiteral("cdLote"));
    for (int i = 0; i < lotes.RecordCount(); ++i) {
        if (lotes.Valor(i, colNome).toString() == FLote) {
            FCodigo = lotes.Valor(i, colCodigo).toInt();
            break;
        }
    }
}

void TLote::ValidarDatas() const
{
    // Only the days count: the lot table keeps no time of day.
    if (FDataVencimento.date() <= FDataFabricacao.date())
        GerarErro(QStringLiteral("A Data de Fabricação deve ser menor que a Data de Vencimento!"));
    if (FDataFabricacao > TRelogio::Agora())
        GerarErro(QStringLiteral("A Data de Fabricação não pode ser maior que a Data Atual!"));
}

void TLote::Salvar()
{
    const int codigoInformado = FCodigo;
    Validar();
    const bool semAnterior = FLoteAntigo.trimmed().isEmpty();
    if (semAnterior)
        FLoteAntigo = FLote;
    Gravar(codigoInformado, semAnterior);
}

// A lot already saved that arrives without its previous number (the check-in
// lots dialog's edit) is renamed from the number it is stored under, so that
// the receipt's tally, which refers to its code, follows it.
void TLote::Gravar(int pCodigoInformado, bool pSemAnterior)
{
    TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
    const QString novo = CortarCaracteres(FLote.trimmed(), TdmLote::TamanhoLote);
    QString anterior = CortarCaracteres(FLoteAntigo.trimmed(), TdmLote::TamanhoLote);
    const QDate fabricacao = FDataFabricacao.date();
    const QDate vencimento = FDataVencimento.date();
    const QDateTime agora = TRelogio::Agora();

    auto falhar = [this](const std::exception& e) {
        RegistrarErro(MensagemDe(e));
        PassarConexaoPerdida(e);
        // Another station held the lot (or both waited for each other):
        // nothing was written and trying again may succeed.
        if (BancoOcupado(e))
            GerarNaoEncontrado(EErroBanco::MensagemOcupado());
        // A number the database would not keep as typed says so.
        if (TextoInvalido(e))
            GerarNaoEncontrado(MensagemDe(e));
        GerarNaoEncontrado(kFalhaSalvar);
    };

    std::optional<TTransacao> t;
    int cdAnterior = 0;
    int cdNovo = 0;
    try {
        t.emplace(cnt, TTransacao::UnirOuIniciar);
        // The numbers are looked up under the lock new lot codes are taken
        // under: a second station saving the same new number, in any letter
        // case, waits here and then finds the first one's lot, and saves that.
        cnt.BloquearTabela(QStringLiteral("tbLote"));
        if (pSemAnterior && pCodigoInformado > 0) {
            const QString armazenado = TdmLote::NumeroAtual(pCodigoInformado, FCodigoProduto);
            if (!armazenado.isEmpty())
                anterior = armazenado;
        }
        cdAnterior = TdmLote::CodigoLote(FCodigoProduto, anterior);
        cdNovo = TdmLote::CodigoLote(FCodigoProduto, novo);
    } catch (const std::exception& e) {
        falhar(e);
    }

    // A saved lot taking the number of another lot of the product would leave
    // its stock and its tally rows behind while the other lot is reported saved.
    if (cdAnterior > 0 && cdNovo > 0 && cdNovo != cdAnterior) {
        FCodigo = pCodigoInformado;
        GerarErro(kOutroLote);
    }

    // The lot's own row changes first, then its stock rows (see TravarLotes).
    int codigo = 0;
    try {
        TdmLote::RegistrarAjuste(FCodigoProduto, anterior, novo, fabricacao, vencimento,
                                 CortarCaracteres(FUsuario, 255), agora);
        if (cdNovo > 0) {
            codigo = cdNovo;
            TdmLote::AtualizarDatas(codigo, FCodigoProduto, novo, fabricacao, vencimento);
        } else if (cdAnterior > 0) {
            codigo = cdAnterior;
            TdmLote::Renomear(codigo, novo, fabricacao, vencimento, agora);
        } else {
            codigo = TdmLote::ProximoCodigo();
            TdmLote::Inserir(codigo, FCodigoProduto, novo, fabricacao, vencimento);
        }
        t->Confirmar();
    } catch (const std::exception& e) {
        falhar(e);
    }
    FCodigo = codigo;
}

void TLote::Alterar()
{
    const int codigo = FCodigo;
    Validar();
    if (FCodigo != codigo) {
        FCodigo = codigo;
        GerarErro(kOutroLote);
    }
    Salvar();
}

void TLote::SalvarCorrecao(const TCorrecaoLote& vCorrecao)
{
    SalvarCorrecao(vCorrecao, TdmPrincipal::Instancia().cntPrincipal());
}

void TLote::SalvarCorrecao(const TCorrecaoLote& vCorrecao, TConexao& pConexao)
{
    try {
        TTransacao t(pConexao, TTransacao::ExigirNova);
        Corrigir(vCorrecao, pConexao);
        t.Confirmar();
    } catch (const ERecusaCorrecao& e) {
        TLote registro;
        registro.RegistrarErro(e.Mensagem());
        throw EErro(e.Mensagem());
    } catch (const std::exception& e) {
        TLote registro;
        registro.RegistrarErro(MensagemDe(e));
        PassarConexaoPerdida(e);
        // Another station held what the correction needed (or both waited for
        // each other): nothing was written and trying again may succeed.
        if (BancoOcupado(e))
            registro.GerarNaoEncontrado(EErroBanco::MensagemOcupado());
        if (TextoInvalido(e))
            registro.GerarNaoEncontrado(kRecusaCorrecao + MensagemDe(e));
        registro.GerarNaoEncontrado(kFalhaCorrecao);
    }
}

void TLote::Corrigir(const TCorrecaoLote& vCorrecao, TConexao& c)
{
    const qint64 produto = vCorrecao.CodigoProduto;
    const QString& antigo = vCorrecao.LoteAntigo;
    const QString usuario = CortarCaracteres(vCorrecao.Usuario, 255);
    const QDateTime agora = TRelogio::Agora();

    qint64 soma = 0;
    QStringList nomes;
    for (const TLoteCorrecao& n : vCorrecao.LotesNovos) {
        const QString nome = CortarCaracteres(RemoverEspacos(n.Lote), TdmLote::TamanhoLote);
        if (n.Quantidade <= 0 || nome.isEmpty() || nomes.contains(nome, Qt::CaseInsensitive))
            throw ERecusaCorrecao(kRecusaCorrecao + QStringLiteral("Lote novo inválido: \"%1\" com quantidade %2.")
                                                        .arg(n.Lote)
                                                        .arg(n.Quantidade));
        nomes << nome;
        soma += n.Quantidade;
    }
    if (nomes.isEmpty())
        throw ERecusaCorrecao(kRecusaCorrecao + QStringLiteral("Informe os novos Lotes."));

    // New numbers become lots with the highest code plus one, which needs
    // the lot table to itself. Taken here, before anything is written, once:
    // taken later, after this correction wrote a lot, two corrections of
    // different lots would each wait for the other's table lock.
    c.BloquearTabela(QStringLiteral("tbLote"));
    // The lot rows come before any stock row, in code order (see
    // TravarLotes): the old lot and every new number the product already has.
    const int cdAntigo = TdmLote::CodigoLote(c, produto, antigo);
    QList<int> lotes{cdAntigo};
    for (const QString& nome : std::as_const(nomes))
        lotes << TdmLote::CodigoLote(c, produto, nome);
    TravarLotes(lotes, c);
    // The row stays locked until the end: a second station correcting the
    // same lot waits here and then reads what this one left.
    const TdmLote::TEspera espera = cdAntigo > 0 ? TdmLote::TravarEspera(c, cdAntigo) : TdmLote::TEspera{};
    if (!espera.Existe || espera.Quantidade <= 0)
        throw ERecusaCorrecao(kRecusaCorrecao + QStringLiteral("O Lote %1 não está mais na Área de Espera. "
                                                               "Informe o produto novamente.")
                                                    .arg(antigo));
    auto mudou = [&](qint64 atual) {
        return ERecusaCorrecao(kRecusaCorrecao +
                               QStringLiteral("A quantidade do Lote %1 na Área de Espera mudou para %2 (a correção "
                                              "distribui %3). Informe o produto novamente.")
                                   .arg(antigo)
                                   .arg(atual)
                                   .arg(soma));
    };
    if (espera.Quantidade != soma)
        throw mudou(espera.Quantidade);
    const qint64 esperaAntiga = TdmLote::TravarEsperaAntiga(c, produto, antigo);

    QVariant fabricacaoAntiga;
    QVariant vencimentoAntigo;
    TdmLote::DatasLote(c, cdAntigo, fabricacaoAntiga, vencimentoAntigo);
    const QVariant tipoEspera = TdmLote::TipoEspera(c);
    if (TdmLote::ExcluirEspera(c, cdAntigo, espera.Quantidade) != 1)
        throw mudou(TdmLote::TravarEspera(c, cdAntigo).Quantidade);
    if (esperaAntiga >= 0)
        TdmLote::ExcluirEsperaAntiga(c, produto, antigo);
    // The units keep the time they entered the waiting area.
    const QDateTime entrada = espera.DtEntrada.isValid() ? espera.DtEntrada : vCorrecao.DataEntrada;

    for (int i = 0; i < vCorrecao.LotesNovos.size(); ++i) {
        const TLoteCorrecao& n = vCorrecao.LotesNovos[i];
        const QString& nome = nomes[i];
        TdmLote::RegistrarAjusteCorrecao(c, agora, usuario, produto, antigo, fabricacaoAntiga, vencimentoAntigo, nome,
                                         n.DataFabricacao, n.DataVencimento);
        int cdNovo = TdmLote::CodigoLote(c, produto, nome);
        if (cdNovo == 0) {
            // The waiting area holds lots by their code: a number the product
            // lacks becomes a lot of its own.
            cdNovo = TdmLote::ProximoCodigo(c);
            TdmLote::Inserir(c, cdNovo, produto, nome, n.DataFabricacao, n.DataVencimento);
        }
        TdmLote::DatasCorrecao(c, cdNovo, produto, nome, n.DataFabricacao, n.DataVencimento);
        TdmLote::SomarEsperaLote(c, cdNovo, n.Quantidade, entrada);
        if (esperaAntiga >= 0)
            TdmLote::SomarEspera(c, produto, nome, n.Quantidade, n.DataFabricacao, n.DataVencimento, tipoEspera, agora,
                                 usuario);
        TdmLote::RegistrarCorrecao(c, produto, antigo, espera.Quantidade, entrada, nome, n.Quantidade,
                                   agora, usuario);
    }
}

// ---- The lock order of lots and stock ---------------------------------------------------------

void TLote::TravarLotes(QList<int> pCodigos)
{
    TravarLotes(std::move(pCodigos), TdmPrincipal::Instancia().cntPrincipal());
}

void TLote::TravarLotes(QList<int> pCodigos, TConexao& pConexao)
{
    pCodigos.removeIf([](int c) { return c <= 0; });
    std::sort(pCodigos.begin(), pCodigos.end());
    pCodigos.erase(std::unique(pCodigos.begin(), pCodigos.end()), pCodigos.end());
    TdmLote::TravarLotes(pConexao, pCodigos);
}

// ---- Listings ----------------------------------------------------------------------------------

TDataPacket TLote::ListarLotes(qint64 pCodigoProduto)
{
    return TProduto::ListarLotes(pCodigoProduto);
}

TDataPacket TLote::RelatorioEstoqueGeral(const QString& pProduto, const QString& pLote)
{
    QString produto = pProduto.trimmed();
    QString lote = pLote.trimmed();
    CuringaSeVazio(produto);
    return TdmLote::RelatorioEstoqueGeral(produto, TSqlDialect::ContendoLike(lote, 50));
}

TDataPacket TLote::Pesquisar(qint64 pCodigoProduto, const QString& pLote, const QString& pDataVencimento)
{
    if (pCodigoProduto <= 0)
        TLote().GerarNaoEncontrado(QStringLiteral("Código do Produto inválido!"));
    QString lote = RemoverEspacos(pLote);
    CuringaSeVazio(lote);
    QDate vencimento;
    if (!SomenteNumeros(pDataVencimento).isEmpty()) {
        vencimento = TextoParaData(pDataVencimento.trimmed());
        if (!vencimento.isValid())
            TLote().GerarNaoEncontrado(kVencimentoInvalido);
    }
    return TdmLote::Pesquisar(pCodigoProduto, lote, vencimento);
}
