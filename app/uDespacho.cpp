#include "app/uDespacho.h"

#include "app/uMensagens.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"
#include "core/uLoggerSingleton.h"

namespace {
// A station whose session with the server was lost can do nothing more
// until it is started again. Some operations explain a failure in their own
// words (a delete refused "because of the record's links"): after such a
// loss those words would send the operator the wrong way, so the box says
// what happened.
QString MensagemParaOOperador(const std::exception& e)
{
    const QString mensagem = MensagemDe(e);
    if (EConexaoPerdida::EhMensagemDePerda(mensagem) || !TdmPrincipal::Existe() ||
        !TdmPrincipal::Instancia().ConexaoPerdida())
        return mensagem;
    return EConexaoPerdida::MensagemPara(EConexaoPerdida::TMomento::Fora);
}
}  // namespace

void Protegido(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const EAbortado&) {
    } catch (const std::exception& e) {
        // The log says what the box says. A business class logs its refusal
        // where it raises it; a database failure reached the log only in the
        // engine's words, and a lost connection may be shown in other words
        // than the operation's.
        const QString mensagem = MensagemParaOOperador(e);
        if (dynamic_cast<const EErroBanco*>(&e) || mensagem != MensagemDe(e))
            RegistrarLogErro(mensagem);
        TMensagens::Instancia().Erro(mensagem);
    } catch (...) {
        TMensagens::Instancia().Erro(QStringLiteral("Erro inesperado."));
    }
}
