#include "domain/inventory/uTProduto.h"
#include "core/uSqlDialect.h"

#include "core/platform/uRelogio.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"
#include "domain/inventory/uDmProduto.h"
#include "domain/inventory/uTEnderecoTipo.h"
#include "domain/inventory/uTEstoqueProducao.h"

#include <algorithm>
#include <climits>

namespace
{
const QString kNomeClasse = QStringLiteral("TProduto");
const QString kNaoEncontrado = QStringLiteral("Produto não encontrado!");
const QString kCrLf = QStringLiteral("\r\n");

// A typed number as a product code; anything else (letters, a number beyond
// 64 bits) is 0, so the text can still be a barcode.
qint64 CodigoDoTexto(const QString& texto)
{
    bool ok = false;
    const qint64 codigo = texto.toLongLong(&ok);
    return ok ? codigo : 0;
}

// Barcodes are compared without their leading zeros.
QString SemZerosAEsquerda(const QString& texto)
{
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == u'0')
        ++i;
    return texto.mid(i);
}

QDateTime DataMinima(const QVariant& meses)
{
    if (meses.isNull())
        return {};
    return QDateTime(TRelogio::Hoje().addMonths(meses.toInt()), QTime(0, 0));
}

// The first row whose nmCampo is that name.
int LinhaDoFiltro(const TDataPacket& filtros, const QString& nome)
{
    const int col = filtros.IndiceCampo(QStringLiteral("nmCampo"));
    if (col < 0)
        return -1;
    for (int i = 0; i < filtros.RecordCount(); ++i)
        if (filtros.Valor(i, col).toString() == nome)
            return i;
    return -1;
}

QString ValorDoFiltro(const TDataPacket& filtros, int linha, const QString& campo)
{
    return filtros.IndiceCampo(campo) < 0 ? QString() : filtros.Valor(linha, campo).toString();
}

// A range end of the filtered search: an empty value counts as 0, as the
// server read it; anything else must be a whole number.
qint64 NumeroDoFiltro(const QString& nome, const QString& valor)
{
    const QString t = valor.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        TPadrao(kNomeClasse)
            .GerarErro(QStringLiteral("Valor inválido no filtro ") + nome + QStringLiteral(": ") + valor);
    return n;
}

// A refusal of this class passes on unchanged (it is already prefixed and
// logged); anything else gets the prefix.
[[noreturn]] void Repassar(const TPadrao& classe, const std::exception& e)
{
    if (const auto* erro = dynamic_cast<const EErro*>(&e); erro && erro->Mensagem().startsWith(classe.Prefixo()))
        throw *erro;
    classe.GerarErro(e);
}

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
}  // namespace

TProduto::TProduto()
    : TPadrao(kNomeClasse),
      FFabricante(std::make_unique<TFabricante>()),
      FControle(std::make_unique<TProdutoControle>())
{
}

TProduto::~TProduto() = default;

void TProduto::SetFabricante(std::unique_ptr<TFabricante> v)
{
    FFabricante = v ? std::move(v) : std::make_unique<TFabricante>();
}

void TProduto::SetControle(std::unique_ptr<TProdutoControle> v)
{
    FControle = v ? std::move(v) : std::make_unique<TProdutoControle>();
}

TEndereco* TProduto::Endereco() const
{
    if (!FEndereco && FCodigoEndereco > 0)
        FEndereco = TEndereco::PegarEndereco(FCodigoEndereco);
    return FEndereco.get();
}

void TProduto::SetEndereco(std::unique_ptr<TEndereco> v)
{
    FEndereco = std::move(v);
    FCodigoEndereco = FEndereco ? FEndereco->Codigo() : 0;
}

TEndereco* TProduto::EnderecoAntigo()
{
    if (!FEnderecoAntigo && FCodigoEnderecoAntigo > 0)
        FEnderecoAntigo = TEndereco::PegarEndereco(FCodigoEnderecoAntigo);
    return FEnderecoAntigo.get();
}

void TProduto::VoltarEnderecoAntigo()
{
    SetEndereco(FCodigoEnderecoAntigo >= 1 ? TEndereco::PegarEndereco(FCodigoEnderecoAntigo) : nullptr);
}

// ---- Loading -----------------------------------------------------------------------

std::unique_ptr<TProduto> TProduto::DoPacote(const TDataPacket& p)
{
    auto produto = std::make_unique<TProduto>();
    produto->FCodigo = p.Valor(0, QStringLiteral("cdProduto")).toLongLong();
    produto->FNome = p.Valor(0, QStringLiteral("nmProduto")).toString();
    produto->FEmbalagem = p.Valor(0, QStringLiteral("Embalagem")).toInt();
    produto->FAltura = p.Valor(0, QStringLiteral("Altura")).toInt();
    produto->FLargura = p.Valor(0, QStringLiteral("Largura")).toInt();
    produto->FComprimento = p.Valor(0, QStringLiteral("Comprimento")).toInt();
    produto->FVolume = p.Valor(0, QStringLiteral("Volume")).toInt();
    produto->FPeso = p.Valor(0, QStringLiteral("Peso")).toInt();
    produto->FLiquido = p.Valor(0, QStringLiteral("Liquido")).toInt() == 1;
    produto->FEstoqueMinimo = p.Valor(0, QStringLiteral("EstoqueMinimo")).toInt();
    produto->FEstoqueMaximo = p.Valor(0, QStringLiteral("EstoqueMaximo")).toInt();
    produto->FValidadeMinimaEntrada = p.Valor(0, QStringLiteral("ValidadeMinimaEntrada")).toInt();
    produto->FValidadeMinimaSaida = p.Valor(0, QStringLiteral("ValidadeMinimaSaida")).toInt();
    produto->FSNGPC = p.Valor(0, QStringLiteral("ControlSNGPC")).toInt() != 0;
    produto->SetFabricante(std::make_unique<TFabricante>(p.Valor(0, QStringLiteral("cdFabricante")).toInt(),
                                                         p.Valor(0, QStringLiteral("nmFabricante")).toString()));
    produto->SetControle(
        std::make_unique<TProdutoControle>(p.Valor(0, QStringLiteral("cdProdutoControle")).toInt(),
                                           p.Valor(0, QStringLiteral("nmProdutoControle")).toString()));
    produto->FCodigoEndereco = p.Valor(0, QStringLiteral("cdEndereco")).toInt();
    produto->FCodigoEnderecoAntigo = produto->FCodigoEndereco;
    return produto;
}

std::unique_ptr<TProduto> TProduto::PegarProduto(const QString& pCodigo)
{
    const QString texto = RemoverEspacos(pCodigo);
    const TDataPacket p = TdmProduto::PegarProduto(CodigoDoTexto(texto), SemZerosAEsquerda(texto));
    if (p.IsEmpty())
        TProduto().GerarNaoEncontrado(kNaoEncontrado);
    try {
        auto produto = DoPacote(p);
        produto->FDataValidadeMinimaEntrada = DataMinima(p.Valor(0, QStringLiteral("ValidadeMinimaEntrada")));
        produto->FDataValidadeMinimaSaida = DataMinima(p.Valor(0, QStringLiteral("ValidadeMinimaSaida")));
        produto->FEAN = p.Valor(0, QStringLiteral("nmEAN")).toString();
        produto->FQtdEAN = p.Valor(0, QStringLiteral("qtEAN")).toInt();
        return produto;
    } catch (const std::exception& e) {
        TProduto().GerarNaoEncontrado(MensagemDe(e));
    }
}

std::unique_ptr<TProduto> TProduto::PegarProdutoLido(const QString& pLeitura)
{
    const QString lido = pLeitura.trimmed();
    if (lido.isEmpty() || SomenteNumeros(lido) != lido)
        TProduto().GerarNaoEncontrado(kNaoEncontrado);
    return PegarProduto(lido);
}

std::unique_ptr<TProduto> TProduto::PegarCadastro(const QString& pCodigo)
{
    const QString texto = RemoverEspacos(pCodigo);
    const TDataPacket p = TdmProduto::PegarCadastro(CodigoDoTexto(texto), SemZerosAEsquerda(texto));
    if (p.IsEmpty())
        TProduto().GerarNaoEncontrado(kNaoEncontrado);
    try {
        auto produto = DoPacote(p);
        const TDataPacket estoque = TdmProduto::EstProd(produto->FCodigo);
        produto->FQtdEstoque = estoque.Valor(0, QStringLiteral("qtProducao")).toLongLong() +
                               estoque.Valor(0, QStringLiteral("qtEspera")).toLongLong();
        produto->FQtdCrossDocking = estoque.Valor(0, QStringLiteral("qtCrossDocking")).toLongLong();
        return produto;
    } catch (const std::exception& e) {
        TProduto().GerarNaoEncontrado(MensagemDe(e));
    }
}

// ---- Saving --------------------------------------------------------------------------

qint64 TProduto::CalcularVolume(int pAltura, int pLargura, int pComprimento)
{
    return qint64(pAltura) * qint64(pLargura) * qint64(pComprimento);
}

void TProduto::RecusarEnderecoOcupado()
{
    TEndereco* endereco = Endereco();
    if (!endereco || FCodigoEndereco == FCodigoEnderecoAntigo)
        return;
    const TDataPacket outro = TdmProduto::ProdutoNoEndereco(endereco->Endereco(), FCodigo);
    if (outro.IsEmpty())
        return;
    VoltarEnderecoAntigo();
    GerarErro(QStringLiteral("O endereço informado já está vinculado a outro produto!") + kCrLf + kCrLf +
              QStringLiteral("Código: ") + outro.Valor(0, QStringLiteral("cdProduto")).toString() + kCrLf +
              QStringLiteral("Produto: ") + outro.Valor(0, QStringLiteral("nmProduto")).toString());
}

// The product may leave its picking address only when none of its stock is
// left there; negative sums count as stock too.
void TProduto::RecusarEstoqueNoEnderecoAntigo()
{
    if (FCodigoEnderecoAntigo > 0 && FCodigoEndereco != FCodigoEnderecoAntigo &&
        TEstoqueProducao::PegarEstoqueProduto(FCodigo, EnderecoAntigo()->Endereco()) != 0)
        GerarErro(QStringLiteral("O Endereço original do produto ainda possui estoque!") + kCrLf +
                  QStringLiteral("Remova o estoque do endereço anterior antes de fazer esta alteração."));
}

void TProduto::Validar()
{
    if (FCodigo <= 0)
        GerarErro(QStringLiteral("Código do Produto inválido!"));
    if (FEmbalagem < 1)
        GerarErro(QStringLiteral("Quantidade da Embalagem inválida!"));
    if (FAltura < 1)
        GerarErro(QStringLiteral("Altura do Produto inválida!"));
    if (FLargura < 1)
        GerarErro(QStringLiteral("Largura do Produto inválida!"));
    if (FComprimento < 1)
        GerarErro(QStringLiteral("Comprimento do Produto inválido!"));
    if (FPeso < 1)
        GerarErro(QStringLiteral("Peso do Produto inválido!"));
    if (FEstoqueMinimo < 0)
        GerarErro(QStringLiteral("Estoque de Reposição Mínimo inválido!"));
    if (FEstoqueMaximo < 0)
        GerarErro(QStringLiteral("Estoque de Reposição Máximo inválido!"));
    if (FEstoqueMinimo > FEstoqueMaximo)
        GerarErro(
            QStringLiteral("Estoque de Reposição Mínimo inválido!") + kCrLf +
            QStringLiteral("O Estoque de Reposição Mínimo não pode ser maior que o Estoque de Reposição Máximo."));
    try {
        RecusarEstoqueNoEnderecoAntigo();
        if (FValidadeMinimaEntrada < 0)
            GerarErro(QStringLiteral("Validade Mínima para Entrada inválida!"));
        if (FValidadeMinimaSaida < 0)
            GerarErro(QStringLiteral("Validade Mínima para Saída inválida!"));
        if (Endereco() && Endereco()->Tipo().Codigo() != TEnderecoTipo::cdPicking)
            GerarErro(QStringLiteral("O endereço informado não é um endereço de Picking!"));
        RecusarEnderecoOcupado();
    } catch (const std::exception& e) {
        // An address that can no longer be read, or the database, refused.
        Repassar(*this, e);
    }
}

void TProduto::Salvar(THistorico& pHistorico)
{
    Validar();
    const qint64 volume = CalcularVolume(FAltura, FLargura, FComprimento);
    if (volume > INT_MAX)
        GerarErro(QStringLiteral("Volume do Produto inválido!") + kCrLf +
                  QStringLiteral("Altura x Largura x Comprimento passa do maior volume aceito (%1 cm³).").arg(INT_MAX));
    FVolume = int(volume);
    try {
        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        if (FCodigoEndereco != FCodigoEnderecoAntigo) {
            // The checks of Validar are made again here, with both address
            // rows locked until the commit (in code order, so two saves that
            // swap addresses never wait for each other): the old address may
            // be left only without stock, and stock entering an address holds
            // its row too; two stations must not give one free address to two
            // products, nor a product an address deleted meanwhile.
            QList<int> enderecos;
            for (int codigo : {FCodigoEnderecoAntigo, FCodigoEndereco})
                if (codigo > 0)
                    enderecos << codigo;
            std::sort(enderecos.begin(), enderecos.end());
            for (int codigo : enderecos)
                if (!TdmProduto::TravarEndereco(codigo) && codigo == FCodigoEndereco)
                    GerarErro(QStringLiteral("Endereço não encontrado!"));
            RecusarEstoqueNoEnderecoAntigo();
            RecusarEnderecoOcupado();
        }
        TdmProduto::TDadosProduto d;
        d.Codigo = FCodigo;
        d.Embalagem = FEmbalagem;
        d.Altura = FAltura;
        d.Largura = FLargura;
        d.Comprimento = FComprimento;
        d.Volume = FVolume;
        d.Peso = FPeso;
        d.Liquido = FLiquido;
        d.EstoqueMinimo = FEstoqueMinimo;
        d.EstoqueMaximo = FEstoqueMaximo;
        d.ValidadeMinimaEntrada = FValidadeMinimaEntrada;
        d.ValidadeMinimaSaida = FValidadeMinimaSaida;
        d.CodigoEndereco = FCodigoEndereco;
        d.CodigoControle = FControle->Codigo();
        if (TdmProduto::Salvar(d) == 0)
            throw EErro(kNaoEncontrado);
        pHistorico.SetCodigoRegistro(FCodigo);
        pHistorico.SetObservacao(QStringLiteral("Alteração do Cadastro do Produto"));
        pHistorico.Salvar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        Repassar(*this, e);
    }
}

// ---- Searches ----------------------------------------------------------------------

TDataPacket TProduto::Pesquisar(const QString& pCodigo, const QString& pNome, const QString& pEndereco)
{
    const QString codigo = RemoverEspacos(pCodigo);
    const QString nmEAN = codigo.trimmed().isEmpty() ? QStringLiteral("%") : TSqlDialect::PadraoLike(codigo, 255);
    const QString endereco = pEndereco.trimmed().isEmpty() ? QStringLiteral("%") : TSqlDialect::TextoLiteralLike(SomenteNumeros(pEndereco), 255);
    return TdmProduto::Pesquisar(CodigoDoTexto(codigo), nmEAN, TSqlDialect::ContendoLike(pNome, 255), endereco);
}

TDataPacket TProduto::ProdutoNoEndereco(const QString& pEndereco, qint64 pCodigoProduto)
{
    return TdmProduto::ProdutoNoEndereco(SomenteNumeros(pEndereco), pCodigoProduto);
}

// ---- Listings ----------------------------------------------------------------------

TDataPacket TProduto::ListarLotes(qint64 pCodigo)
{
    return TdmProduto::ListarLotes(pCodigo);
}

TDataPacket TProduto::ListarLotesEstoque(qint64 pCodigo)
{
    return TdmProduto::ListarLotesEstoque(pCodigo);
}

TDataPacket TProduto::ListarEnderecos(qint64 pCodigo)
{
    return TdmProduto::ListarEnderecos(pCodigo);
}

// ---- Offered operations ----------------------------------------------------------

TDataPacket TProduto::PesquisarCadastro(const TDataPacket& pFiltros)
{
    TdmProduto::TFiltrosCadastro f;
    const auto padrao = [&](const QString& nome, QString& destino) {
        const int linha = LinhaDoFiltro(pFiltros, nome);
        if (linha >= 0)
            destino = ValorDoFiltro(pFiltros, linha, QStringLiteral("vlCampo1"));
    };
    padrao(QStringLiteral("cdProduto"), f.CdProduto);
    padrao(QStringLiteral("nmProduto"), f.NmProduto);
    padrao(QStringLiteral("cdFabricante"), f.CdFabricante);
    padrao(QStringLiteral("cdProdutoControle"), f.CdProdutoControle);
    padrao(QStringLiteral("Liquido"), f.Liquido);
    padrao(QStringLiteral("cdEnderecoSetor"), f.CdEnderecoSetor);
    // A name filter left at "%" selects every name; a typed name means itself.
    if (f.NmProduto.trimmed() != QLatin1String("%"))
        f.NmProduto = TSqlDialect::ContendoLike(f.NmProduto, 255);

    f.NmEnderecoAte = QStringLiteral("999999999");
    if (const int linha = LinhaDoFiltro(pFiltros, QStringLiteral("nmEndereco")); linha >= 0) {
        f.NmEnderecoDe = ValorDoFiltro(pFiltros, linha, QStringLiteral("vlCampo1"));
        f.NmEnderecoAte = ValorDoFiltro(pFiltros, linha, QStringLiteral("vlCampo2"));
    }
    // The end works as a prefix: every longer name that begins with it is in.
    if (!f.NmEnderecoAte.isEmpty())
        f.NmEnderecoAte += QStringLiteral("999999999999");

    for (const QString& nome : TdmProduto::TFiltrosCadastro::NomesFaixas()) {
        qint64 de = 0;
        qint64 ate = 999999999;
        if (const int linha = LinhaDoFiltro(pFiltros, nome); linha >= 0) {
            de = NumeroDoFiltro(nome, ValorDoFiltro(pFiltros, linha, QStringLiteral("vlCampo1")));
            ate = NumeroDoFiltro(nome, ValorDoFiltro(pFiltros, linha, QStringLiteral("vlCampo2")));
        }
        f.De << de;
        f.Ate << ate;
    }
    return TdmProduto::PesquisarCadastro(f);
}

TDataPacket TProduto::ListarEan(qint64 pCdProduto, int pCdProdutoControle, const QString& pFiltroSetor, int pOrdem)
{
    const TDataPacket longa =
        TdmProduto::ListaEan(pCdProduto, pCdProdutoControle, CodigosSetores(pFiltroSetor), pOrdem != 0);
    constexpr int kMaxEAN = 10;
    const int colEan = longa.IndiceCampoObrigatorio(QStringLiteral("NmEan"));
    const int colsProduto = longa.IndiceCampoObrigatorio(QStringLiteral("CdEan"));  // the product's columns precede it

    TFieldDefs campos;
    for (int c = 0; c < colsProduto; ++c)
        campos << longa.Campos()[c];
    for (int i = 1; i <= kMaxEAN; ++i)
        campos << Campo(QStringLiteral("EAN%1").arg(i, 2, 10, QChar(u'0')), TFieldType::ftString);
    TDataPacket r(campos);

    // The rows come grouped by product, newest barcode first.
    qint64 atual = 0;
    bool temAtual = false;
    int preenchidos = 0;
    for (const auto& linha : longa.Linhas()) {
        const qint64 codigo = linha[0].toLongLong();
        if (!temAtual || codigo != atual) {
            QVector<QVariant> nova(campos.size());
            for (int c = 0; c < colsProduto; ++c)
                nova[c] = linha[c];
            r.AdicionarLinha(std::move(nova));
            atual = codigo;
            temAtual = true;
            preenchidos = 0;
        }
        if (preenchidos < kMaxEAN)
            r.Linhas().last()[colsProduto + preenchidos++] = linha[colEan];
    }
    return r;
}

TDataPacket TProduto::ListarSaidas(int pCodigoEstacao) const
{
    return TdmProduto::ListarSaidas(FCodigo, pCodigoEstacao);
}

TDataPacket TProduto::ListarVincendos(const QString& pCodigoSetor, const QString& pDataInicial,
                                      const QString& pDataFinal)
{
    QString setor = pCodigoSetor;
    CuringaSeVazio(setor);
    const QDate inicio = ConverterData(pDataInicial, QStringLiteral("Data Inicial"));
    const QDate fim = ConverterData(pDataFinal, QStringLiteral("Data Final"));
    return TdmProduto::ListarVincendos(setor, inicio, fim);
}

TDataPacket TProduto::ListarProdutoSemMovimentacao(const QString& pCodigoSetor, const QString& pDataInicial,
                                                   const QString& pDataFinal)
{
    QString setor = pCodigoSetor;
    CuringaSeVazio(setor);
    const QDate inicio = ConverterData(pDataInicial, QStringLiteral("Data Inicial"));
    const QDate fim = ConverterData(pDataFinal, QStringLiteral("Data Final"));
    return TdmProduto::ListarProdutoSemMovimentacao(setor, inicio, fim);
}

TDataPacket TProduto::RelatorioEstoqueGeral(const QString& pCodigo)
{
    QString codigo = pCodigo;
    CuringaSeVazio(codigo);
    return TdmProduto::RelatorioEstoqueGeral(codigo);
}

std::unique_ptr<TProduto> TProduto::PegarProdutoConferencia(const QString& pCodigo)
{
    const QString prefixo = QStringLiteral("Informe esse Código: Duvo_789/");
    const QString texto = RemoverEspacos(pCodigo);
    TDataPacket p;
    try {
        p = TdmProduto::PegarProdutoConferencia(CodigoDoTexto(texto), texto);
    } catch (const std::exception& e) {
        TProduto().GerarNaoEncontrado(prefixo + QStringLiteral("453 ") + MensagemDe(e));
    }
    if (p.IsEmpty())
        TProduto().GerarNaoEncontrado(prefixo + QStringLiteral("112 ") + kNaoEncontrado);
    auto produto = std::make_unique<TProduto>();
    produto->FCodigo = p.Valor(0, QStringLiteral("cdProduto")).toLongLong();
    produto->FNome = p.Valor(0, QStringLiteral("nmProduto")).toString();
    produto->FQtdEAN = p.Valor(0, QStringLiteral("qtEAN")).toInt();
    return produto;
}

qint64 TProduto::ProductFound(const QString& pCodigo)
{
    const QString texto = RemoverEspacos(pCodigo);
    return TdmProduto::ProductFound(CodigoDoTexto(texto), SemZerosAEsquerda(texto));
}

qint64 TProduto::EstoqueDisponivel() const
{
    return TdmProduto::EstoqueDisponivel(FCodigo);
}

bool TProduto::DesvincularPicking(qint64 pCdProduto)
{
    return TdmProduto::DesvincularPicking(pCdProduto) > 0;
}
