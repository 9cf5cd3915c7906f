#include "core/uErro.h"

QString MensagemDe(const std::exception& e)
{
    if (auto* erro = dynamic_cast<const EErro*>(&e))
        return erro->Mensagem();
    return QString::fromUtf8(e.what());
}

EErroBanco::EErroBanco(TTipo tipo, QString detalhe, QString codigo)
    : EErro(tipo == TTipo::Ocupado ? MensagemOcupado() : MensagemFalha()),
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
