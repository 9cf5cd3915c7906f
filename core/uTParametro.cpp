#include "core/uTParametro.h"

#include "core/uDmParametro.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uFuncoes.h"
#include "core/uTHistorico.h"
#include "core/uTransacao.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace {
const QString kSenhaSMTP = QStringLiteral("intSMTPSenha");
const QString kValidadeEntrada = QStringLiteral("entValidadeMinimaPadrao");
const QString kValidadeSaida = QStringLiteral("saiValidadeMinimaPadrao");
const QString kPrefixoHex = QStringLiteral("hex:");

QString MensagemNaoEncontrado(const QString& nome)
{
    return QStringLiteral("Parâmetro \"%1\" não encontrado!").arg(nome);
}

// The minimum-validity defaults are month counts; the old value may be empty.
int Inteiro(const QString& nome, const QString& valor)
{
    bool ok = false;
    const int n = valor.trimmed().toInt(&ok);
    if (!ok)
        throw EErro(QStringLiteral("O valor do parâmetro \"%1\" deve ser um número inteiro.").arg(nome));
    return n;
}

QVariant InteiroOuNulo(const QString& nome, const QString& valor)
{
    return valor.trimmed().isEmpty() ? QVariant() : QVariant(Inteiro(nome, valor));
}
}  // namespace

QString TParametro::GuardarTextoEmbaralhado(const QString& pEmbaralhado)
{
    if (pEmbaralhado.isEmpty())
        return QString();
    QByteArray bytes;
    bytes.reserve(pEmbaralhado.size() * 2);
    for (const QChar c : pEmbaralhado) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return kPrefixoHex + QString::fromLatin1(bytes.toHex());
}

QString TParametro::LerTextoEmbaralhado(const QString& pGuardado)
{
    static const QRegularExpression hex(QStringLiteral("^([0-9a-fA-F]{4})+$"));
    if (!pGuardado.startsWith(kPrefixoHex))
        return pGuardado;
    const QString digitos = pGuardado.mid(kPrefixoHex.size());
    if (!hex.match(digitos).hasMatch())
        return pGuardado;
    const QByteArray bytes = QByteArray::fromHex(digitos.toLatin1());
    QString texto;
    texto.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        texto.append(QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8))));
    return texto;
}

QString TParametro::PegarParametro(const QString& pNome)
{
    const std::optional<QString> valor = TdmParametro::PegarParametro(pNome);
    if (!valor)
        TParametro().GerarNaoEncontrado(MensagemNaoEncontrado(pNome));
    return *valor;
}

void TParametro::SalvarParametro() const
{
    if (TdmParametro::SalvarParametro(FCodigo, FValor) == 0)
        throw EErro(MensagemNaoEncontrado(FNome));
}

void TParametro::SalvarParametros(const TDataPacket& pParametros, THistorico& pHistorico)
{
    try {
        const int cCodigo = pParametros.IndiceCampoObrigatorio(QStringLiteral("cdParametro"));
        const int cNome = pParametros.IndiceCampoObrigatorio(QStringLiteral("nmParametro"));
        const int cValor = pParametros.IndiceCampoObrigatorio(QStringLiteral("vlParametro"));
        const int cAntigo = pParametros.IndiceCampoObrigatorio(QStringLiteral("vlAntigo"));

        std::vector<int> ordem(pParametros.RecordCount());
        std::iota(ordem.begin(), ordem.end(), 0);
        std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) {
            return pParametros.Valor(a, cCodigo).toLongLong() < pParametros.Valor(b, cCodigo).toLongLong();
        });
        pHistorico.SetCodigoRegistro(0);

        TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::ExigirNova);
        for (const int linha : ordem) {
            const QString valor = pParametros.Valor(linha, cValor).toString();
            const QString antigo = pParametros.Valor(linha, cAntigo).toString();
            if (valor == antigo)
                continue;
            TParametro parametro;
            parametro.SetCodigo(pParametros.Valor(linha, cCodigo).toInt());
            parametro.SetNome(pParametros.Valor(linha, cNome).toString());
            parametro.SetValor(valor);
            if (parametro.Nome() == kSenhaSMTP) {
                parametro.SetValor(GuardarTextoEmbaralhado(EmbaralharTexto(valor)));
            } else if (parametro.Nome() == kValidadeEntrada) {
                TdmParametro::AtualizarValidadeMinimaEntrada(Inteiro(parametro.Nome(), valor),
                                                             InteiroOuNulo(parametro.Nome(), antigo));
            } else if (parametro.Nome() == kValidadeSaida) {
                TdmParametro::AtualizarValidadeMinimaSaida(Inteiro(parametro.Nome(), valor),
                                                           InteiroOuNulo(parametro.Nome(), antigo));
            }
            parametro.SalvarParametro();
            pHistorico.SetObservacao(QStringLiteral("Alterado o valor do parâmetro \"%1\"").arg(parametro.Nome()));
            pHistorico.Salvar();
        }
        transacao.Confirmar();
    } catch (const std::exception& e) {
        RegistrarLogErroExcecao(MensagemDe(e));
    }
}

TDataPacket TParametro::AtualizarParametros()
{
    TDataPacket p = TdmParametro::AtualizarParametros();
    const int cNome = p.IndiceCampoObrigatorio(QStringLiteral("nmParametro"));
    const int cValor = p.IndiceCampoObrigatorio(QStringLiteral("vlParametro"));
    const int cAntigo = p.IndiceCampoObrigatorio(QStringLiteral("vlAntigo"));
    for (auto& linha : p.Linhas()) {
        if (linha[cNome].toString() != kSenhaSMTP)
            continue;
        const QString senha = EmbaralharTexto(LerTextoEmbaralhado(linha[cValor].toString()));
        linha[cValor] = senha;
        linha[cAntigo] = senha;
    }
    return p;
}

TDataPacket TParametro::ListarDestinatarios()
{
    return TdmParametro::ListarDestinatarios();
}

void TParametro::SalvarDestinatarios(const TDataPacket& pDestinatarios)
{
    const int cEmail = pDestinatarios.IndiceCampoObrigatorio(QStringLiteral("nmEmail"));
    TTransacao transacao(TdmPrincipal::Instancia().cntPrincipal(), TTransacao::UnirOuIniciar);
    TdmParametro::LimparDestinatarios();
    for (int i = 0; i < pDestinatarios.RecordCount(); ++i)
        TdmParametro::InserirDestinatario(pDestinatarios.Valor(i, cEmail));
    transacao.Confirmar();
}
