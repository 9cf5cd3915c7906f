#include "domain/inventory/uTEndereco.h"

#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uExpressaoFiltro.h"
#include "core/uFuncoes.h"
#include "core/uSqlDialect.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmEndereco.h"

#include <climits>
#include <cmath>

namespace {
const QString kNomeClasse = QStringLiteral("TEndereco");
const QString kNaoEncontrado = QStringLiteral("Endereço não encontrado!");

// The address and sector name columns, that the lookups compare with.
constexpr int LarguraNome = 255;

// A name compared for equality: one that cannot fit the column finds nothing,
// rather than the address its first characters spell.
QString NomeExato(const QString& nome)
{
    return CortarCaracteres(nome, LarguraNome + 1);
}

QString JaCadastrado(const QString& nome)
{
    return QStringLiteral("Endereço(") + nome + QStringLiteral(") já cadastrado!");
}

// "1, 2,3" -> {1, 2, 3}; blank items are skipped, anything else refused.
QList<int> CodigosSetores(const QString& lista)
{
    QList<int> codigos;
    for (const QString& item : lista.split(u',')) {
        const QString t = item.trimmed();
        if (t.isEmpty())
            continue;
        bool ok = false;
        const int codigo = t.toInt(&ok);
        if (!ok)
            TPadrao(kNomeClasse).GerarErro(QStringLiteral("Código de Setor de Endereço inválido!"));
        codigos << codigo;
    }
    return codigos;
}

// A typed range end in the stored form.
QString ExtremoFaixa(const QString& texto)
{
    return EnderecoParaCodigo(SomenteAlfanumericos(RemoverEspacos(texto)));
}
}  // namespace

TEndereco::TEndereco(int cCodigo, const QString& cEndereco, int cVolume, bool cStatus)
    : TPadrao(kNomeClasse),
      FCodigo(cCodigo),
      FEndereco(cEndereco),
      FRua(std::make_unique<TEnderecoRua>()),
      FSetor(std::make_unique<TEnderecoSetor>()),
      FTipo(std::make_unique<TEnderecoTipo>()),
      FVolume(cVolume),
      FStatus(cStatus)
{
}

TEndereco::~TEndereco() = default;

void TEndereco::SetRua(std::unique_ptr<TEnderecoRua> v)
{
    FRua = v ? std::move(v) : std::make_unique<TEnderecoRua>();
}

void TEndereco::SetSetor(std::unique_ptr<TEnderecoSetor> v)
{
    FSetor = v ? std::move(v) : std::make_unique<TEnderecoSetor>();
}

void TEndereco::SetTipo(std::unique_ptr<TEnderecoTipo> v)
{
    FTipo = v ? std::move(v) : std::make_unique<TEnderecoTipo>();
}

// ---- Loading -----------------------------------------------------------------

std::unique_ptr<TEndereco> TEndereco::DoPacote(const TDataPacket& p)
{
    auto endereco = std::make_unique<TEndereco>(
        p.Valor(0, QStringLiteral("cdEndereco")).toInt(), p.Valor(0, QStringLiteral("nmEndereco")).toString(),
        p.Valor(0, QStringLiteral("Volume")).toInt(), p.Valor(0, QStringLiteral("Status")).toBool());
    endereco->SetRua(std::make_unique<TEnderecoRua>(p.Valor(0, QStringLiteral("cdEnderecoRua")).toInt(),
                                                    p.Valor(0, QStringLiteral("nmEnderecoRua")).toString()));
    auto setor = std::make_unique<TEnderecoSetor>();
    setor->SetCodigo(p.Valor(0, QStringLiteral("cdEnderecoSetor")).toInt());
    setor->SetNome(p.Valor(0, QStringLiteral("nmEnderecoSetor")).toString());
    endereco->SetSetor(std::move(setor));
    endereco->SetTipo(std::make_unique<TEnderecoTipo>(p.Valor(0, QStringLiteral("CdEnderecoTipo")).toInt(),
                                                      p.Valor(0, QStringLiteral("NmEnderecoTipo")).toString()));
    return endereco;
}

std::unique_ptr<TEndereco> TEndereco::PegarEndereco(int pCodigo, const QString& pNome)
{
    QString nome = pNome;
    nome.remove(u'\'').remove(u'"');
    const TDataPacket p = TdmEndereco::PegarEndereco(pCodigo, NomeExato(nome));
    if (p.IsEmpty())
        TPadrao(kNomeClasse).GerarNaoEncontrado(kNaoEncontrado);
    return DoPacote(p);
}

std::unique_ptr<TEndereco> TEndereco::PegarEndereco(int pCodigo)
{
    return PegarEndereco(pCodigo, QString());
}

std::unique_ptr<TEndereco> TEndereco::PegarEnderecoNome(const QString& pNome)
{
    const TDataPacket p = TdmEndereco::PegarEnderecoNome(TSqlDialect::PadraoLike(pNome, LarguraNome));
    if (p.IsEmpty())
        TPadrao(kNomeClasse).GerarNaoEncontrado(QStringLiteral("Endereço(") + pNome + QStringLiteral(") não encontrado!"));
    return DoPacote(p);
}

bool TEndereco::SearchEndereco(int pCodigo, const QString& pNome)
{
    QString nome = pNome;
    nome.remove(u'\'').remove(u'"');
    const TDataPacket p = TdmEndereco::PegarEndereco(pCodigo, NomeExato(nome));
    return p.IsEmpty() || p.Valor(0, QStringLiteral("cdEndereco")).toInt() == 0;
}

// ---- Searches ----------------------------------------------------------------

TDataPacket TEndereco::Pesquisar(const QString& pNome)
{
    // A typed address means that address: its characters are not wildcards.
    const QString texto = RemoverEspacos(pNome);
    const QString nome =
        texto.isEmpty() ? QStringLiteral("%") : TSqlDialect::TextoLiteralLike(EnderecoParaCodigo(texto), LarguraNome);
    return TdmEndereco::Pesquisar(0, nome, QString(), 0);
}

TDataPacket TEndereco::Pesquisar(int pCdEndereco, int pCdSetor, const QString& pNome, const QString& pSetor)
{
    const TDataPacket p = TdmEndereco::Pesquisar(pCdEndereco, TSqlDialect::PadraoLike(RemoverEspacos(pNome), LarguraNome),
                                                 TSqlDialect::PadraoLike(pSetor, LarguraNome), pCdSetor);
    TdmEndereco::GravarArquivoDepuracao(QStringLiteral("PesquisarEndereco.Txt"), p);
    return p;
}

TDataPacket TEndereco::PesquisarSetor(int pCdEndereco, int pSetor, const QString& pEndereco)
{
    QString prefixo = RemoverEspacos(pEndereco);
    if (!prefixo.isEmpty())
        prefixo = TSqlDialect::TextoLiteralLike(EnderecoParaCodigo(prefixo), LarguraNome) + u'%';
    return TdmEndereco::PesquisarSetor(pCdEndereco, pSetor, prefixo);
}

// ---- Display -----------------------------------------------------------------

QString TEndereco::EnderecoFormatado(const QString& pMascara) const
{
    return AplicarMascaraEndereco(FEndereco, pMascara);
}

QString TEndereco::FormatarEndereco(const QString& pEndereco, const QString& pMascara)
{
    const QString mascara =
        pMascara.isEmpty() ? TdmEndereco::GetMascara(NomeExato(pEndereco)) : pMascara;
    return AplicarMascaraEndereco(pEndereco, mascara);
}

bool TEndereco::IsEnderecoControleSNGPC(const QString& nmEndereco)
{
    return TdmPrincipal::ExecuteScalar(TdmEndereco::qryControleSNGPC, 0, {nmEndereco}).toInt() == 1;
}

// ---- Listings ----------------------------------------------------------------

TDataPacket TEndereco::ListarEnderecamento(const QString& pCodigoSetor, int pStatus)
{
    QString setor = pCodigoSetor;
    CuringaSeVazio(setor);
    return TdmEndereco::ListarEnderecamento(setor, pStatus);
}

TDataPacket TEndereco::ListarEnderecos(const QString& pEndInicial, const QString& pEndFinal, int pTipo, int pStatus,
                                       const QString& pFilterSector, const QString& pPickUse)
{
    // Type 1 or 2 alone, above 2 every type below it, anything else none.
    int tipoDe = 1;
    int tipoAte = 0;
    if (pTipo == 1 || pTipo == 2) {
        tipoDe = tipoAte = pTipo;
    } else if (pTipo > 2) {
        tipoDe = INT_MIN;
        tipoAte = pTipo - 1;
    }
    const QString uso = pPickUse.trimmed().toUpper();
    const int usoPicking = uso == u"O" ? 1 : uso == u"D" ? 2 : 0;
    return TdmEndereco::ListarEnderecos(ExtremoFaixa(pEndInicial), ExtremoFaixa(pEndFinal), tipoDe, tipoAte, pStatus,
                                        usoPicking, CodigosSetores(pFilterSector));
}

TDataPacket TEndereco::ListarEnderecoResumida(const QString& Filtro, bool FiltarSemEstoque)
{
    TDataPacket p = TdmEndereco::ListarEnderecoResumida(FiltarSemEstoque);
    if (Filtro.trimmed().isEmpty())
        return p;
    try {
        TExpressaoFiltro filtro = TExpressaoFiltro::Analisar(Filtro);
        filtro.Vincular(p.Campos());
        for (int i = p.RecordCount() - 1; i >= 0; --i)
            if (!filtro.Aceita(p.Linha(i)))
                p.RemoverLinha(i);
    } catch (const std::exception& e) {
        TPadrao(kNomeClasse).GerarErro(e);
    }
    return p;
}

TDataPacket TEndereco::GetEnderecoOcupacao(const QString& pCodigoSetor, const QString& pSituacao,
                                           const QString& pEnderecoInicial, const QString& PEnderecoFinal)
{
    const QString situacao = pSituacao.trimmed().toUpper();
    const int codigoSituacao = situacao == u"O" ? 1 : situacao == u"D" ? 2 : 0;
    return TdmEndereco::EnderecoOcupacao(CodigosSetores(pCodigoSetor), codigoSituacao, pEnderecoInicial,
                                         PEnderecoFinal);
}

TDataPacket TEndereco::AnaliseUsoPicking(const QString& pCodigoSetor, int pPeriodoInativo)
{
    QString setor = pCodigoSetor;
    CuringaSeVazio(setor);
    const QDateTime desde(TRelogio::Hoje().addDays(-qint64(pPeriodoInativo) * 30), QTime(0, 0));
    return TdmEndereco::AnaliseUsoPicking(setor, desde);
}

TDataPacket TEndereco::MapeamentoCD()
{
    TDataPacket p = TdmEndereco::MapeamentoCD();
    // The share of used addresses, rounded to two decimals and then shown whole.
    const int colUso = p.IndiceCampoObrigatorio(QStringLiteral("Usage"));
    const int colTotal = p.IndiceCampoObrigatorio(QStringLiteral("TotEnd"));
    p.Campos().insert(colUso + 1, Campo(QStringLiteral("PercUsage"), TFieldType::ftLargeint));
    for (auto& linha : p.Linhas()) {
        const qint64 total = linha[colTotal].toLongLong();
        QVariant perc;
        if (total > 0) {
            const double duasCasas = std::round(linha[colUso].toLongLong() * 100.0 / double(total) * 100.0) / 100.0;
            perc = qint64(std::round(duasCasas));
        }
        linha.insert(colUso + 1, perc);
    }
    return p;
}

// ---- Writes ------------------------------------------------------------------

void TEndereco::Salvar(THistorico& pHistorico)
{
    const int codigoAnterior = FCodigo;
    try {
        TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
        TTransacao transacao(cnt, TTransacao::ExigirNova);
        TdmEndereco::TDados dados;
        dados.Codigo = FCodigo;
        dados.Nome = FEndereco;
        dados.CdEnderecoRua = FRua->Codigo();
        dados.CdEnderecoSetor = FSetor->Codigo();
        dados.CdEnderecoTipo = FTipo->Codigo();
        dados.Volume = FVolume;
        dados.Status = FStatus;
        int codigo = 0;
        if (FCodigo == 0) {
            cnt.BloquearTabela(QStringLiteral("tbEndereco"));
            cnt.BloquearTabela(QStringLiteral("Endereco"));
            if (TdmEndereco::NomeOcupado(FEndereco))
                throw EErro(JaCadastrado(FEndereco));
            codigo = TdmEndereco::Inserir(dados);
        } else {
            codigo = TdmEndereco::Atualizar(dados);
            if (codigo == 0)
                throw EErro(kNaoEncontrado);
        }
        FCodigo = codigo;
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.SetObservacao(codigoAnterior == 0 ? QStringLiteral("Novo Cadastro de Rua de Picking")
                                                     : QStringLiteral("Alteração  Cadastro de Rua de Picking"));
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        FCodigo = codigoAnterior;
        GerarErro(e);
    }
}

void TEndereco::SalvarCreateEnd(const QString& pLocalizacao, int pRua, int pSetor)
{
    try {
        TConexao& cnt = TdmPrincipal::Instancia().cntPrincipal();
        TTransacao transacao(cnt, TTransacao::ExigirNova);
        cnt.BloquearTabela(QStringLiteral("tbEndereco"));
        cnt.BloquearTabela(QStringLiteral("Endereco"));
        if (TdmEndereco::NomeOcupado(pLocalizacao))
            throw EErro(JaCadastrado(pLocalizacao));
        if (TdmEndereco::InserirPeloSetor(pLocalizacao, pRua, pSetor) == 0)
            throw EErro(QStringLiteral("Código de Setor de Endereço inválido!"));
        transacao.Confirmar();
    } catch (const std::exception& e) {
        const QString msg = MensagemDe(e);
        TPadrao(kNomeClasse).RegistrarErro(msg);
        throw EErro(msg);
    }
}

void TEndereco::UpdateSetor(const QString& pNmEndereco, int pCdEnderecoSetor)
{
    // Both twins change together or not at all.
    TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::UnirOuIniciar);
    if (TdmEndereco::UpdateSetor(pNmEndereco, pCdEnderecoSetor) == 0)
        TPadrao(kNomeClasse).GerarErro(kNaoEncontrado);
    transacao.Confirmar();
}

// Inside the writing transaction, with the address row locked until the
// commit: a product save giving this address to a product holds the same row,
// and stock entering the address holds it too, so what is counted here is what
// the delete or the block acts on.
void TEndereco::TravarERecusarSeVinculado(int pCodigo)
{
    TdmEndereco::Travar(pCodigo);
    if (TdmEndereco::Vinculos(pCodigo) > 0) {
        const QString msg = QStringLiteral("Procedimento não autorizado. Existem Produto(s) vinculado(s) a este Endereço.");
        TPadrao(kNomeClasse).RegistrarErro(msg);
        throw EErro(msg);
    }
}

void TEndereco::GerarErroOcorreu(const std::exception& e)
{
    const QString msg = MensagemDe(e);
    TPadrao(kNomeClasse).RegistrarErro(QStringLiteral("Ocorreu um erro: ") + msg);
    throw EErro(QStringLiteral("Ocorreu um erro:\r") + msg);
}

void TEndereco::Excluir(int pCodigo, THistorico& pHistorico)
{
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        TravarERecusarSeVinculado(pCodigo);
        if (TdmEndereco::TemEstoque(pCodigo))
            throw EErro(QStringLiteral("Procedimento não autorizado. Existe estoque neste Endereço."));
        if (TdmEndereco::Excluir(pCodigo) == 0)
            throw EErro(kNaoEncontrado);
        pHistorico.SetCodigoRegistro(pCodigo);
        pHistorico.SetObservacao(QStringLiteral("Exclusão de Endereço"));
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErroOcorreu(e);
    }
}

void TEndereco::BlockAddress(int pCodigo, THistorico& pHistorico)
{
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        TravarERecusarSeVinculado(pCodigo);
        if (TdmEndereco::Bloquear(pCodigo) == 0)
            throw EErro(kNaoEncontrado);
        pHistorico.SetCodigoRegistro(pCodigo);
        pHistorico.SetObservacao(QStringLiteral("Endereço bloqueado: "));
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        GerarErroOcorreu(e);
    }
}
