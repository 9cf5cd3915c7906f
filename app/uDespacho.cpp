#include "app/uDespacho.h"

#include "app/uMensagens.h"
#include "core/uDmPrincipal.h"
#include "core/uErro.h"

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
        TMensagens::Instancia().Erro(MensagemParaOOperador(e));
    } catch (...) {
        TMensagens::Instancia().Erro(QStringLiteral("Erro inesperado."));
    }
}
