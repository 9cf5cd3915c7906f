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
