#include "core/uErro.h"

QString MensagemDe(const std::exception& e)
{
    if (auto* erro = dynamic_cast<const EErro*>(&e))
        return erro->Mensagem();
    return QString::fromUtf8(e.what());
}

ETextoInvalido::ETextoInvalido() : EErro(QStringLiteral("O texto informado contém um caractere inválido.")) {}

bool TextoInvalido(const std::exception& e)
{
    return dynamic_cast<const ETextoInvalido*>(&e) != nullptr;
}

bool BancoOcupado(const std::exception& e)
{
    const auto* banco = dynamic_cast<const EErroBanco*>(&e);
    return banco && banco->Tipo() == EErroBanco::TTipo::Ocupado;
}

namespace {
QString MensagemDoTipo(EErroBanco::TTipo tipo, const QString& detalhe, bool registrado)
{
    switch (tipo) {
    case EErroBanco::TTipo::Ocupado:
        return EErroBanco::MensagemOcupado();
    case EErroBanco::TTipo::Regra: {
        // The raised text itself, without the engine's level word and context lines.
        QString m = detalhe.section(u'\n', 0, 0).trimmed();
        for (const char* nivel : {"ERROR:", "ERRO:"})
            if (m.startsWith(QLatin1String(nivel)))
                m = m.mid(int(qstrlen(nivel))).trimmed();
        return m.isEmpty() ? EErroBanco::MensagemFalha() : m;
    }
    case EErroBanco::TTipo::ConexaoPerdida:
        return EConexaoPerdida::MensagemPara(EConexaoPerdida::TMomento::Fora);
    case EErroBanco::TTipo::Falha:
        break;
    }
    if (!registrado)
        return QStringLiteral("Não foi possível concluir a operação no Banco de Dados. O detalhe do erro não pôde ser "
                              "registrado no log.");
    return EErroBanco::MensagemFalha();
}
}  // namespace

EErroBanco::EErroBanco(TTipo tipo, QString detalhe, QString codigo, bool registrado)
    : EErro(MensagemDoTipo(tipo, detalhe, registrado)),
      FTipo(tipo),
      FDetalhe(std::move(detalhe)),
      FCodigo(std::move(codigo))
{
}

const QString& EErroBanco::MensagemFalha()
{
    static const QString m = QStringLiteral(
        "Não foi possível concluir a operação no Banco de Dados. O detalhe do erro foi registrado no log.");
    return m;
}

const QString& EErroBanco::MensagemOcupado()
{
    static const QString m = QStringLiteral(
        "O Banco de Dados está ocupado por outra estação e a operação não foi concluída. Tente novamente.");
    return m;
}

EErroBanco::EErroBanco(TTipo tipo, QString mensagem, QString detalhe, QString codigo)
    : EErro(std::move(mensagem)), FTipo(tipo), FDetalhe(std::move(detalhe)), FCodigo(std::move(codigo))
{
}

namespace {
QString ConexaoFoiPerdida()
{
    return QStringLiteral("A conexão com o servidor do Banco de Dados foi perdida");
}
QString IniciarDeNovo()
{
    return QStringLiteral(" Feche o programa e abra-o novamente.");
}
}  // namespace

EConexaoPerdida::EConexaoPerdida(TMomento momento, QString detalhe, QString codigo)
    : EErroBanco(TTipo::ConexaoPerdida, MensagemPara(momento), std::move(detalhe), std::move(codigo)),
      FMomento(momento)
{
}

QString EConexaoPerdida::MensagemPara(TMomento momento)
{
    switch (momento) {
    case TMomento::EmTransacao:
        return ConexaoFoiPerdida() +
               QStringLiteral(" e a operação não foi concluída: o que ela estava gravando foi desfeito pelo servidor.") +
               IniciarDeNovo();
    case TMomento::AoConfirmar:
        return ConexaoFoiPerdida() +
               QStringLiteral(" enquanto a operação era confirmada: confira se ela foi gravada.") + IniciarDeNovo();
    case TMomento::Fora:
        break;
    }
    return ConexaoFoiPerdida() + QStringLiteral(" e a operação não foi concluída.") + IniciarDeNovo();
}

bool EConexaoPerdida::EhMensagemDePerda(const QString& mensagem)
{
    return mensagem.contains(ConexaoFoiPerdida());
}

bool ConexaoPerdida(const std::exception& e)
{
    const auto* banco = dynamic_cast<const EErroBanco*>(&e);
    return banco && banco->Tipo() == EErroBanco::TTipo::ConexaoPerdida;
}
