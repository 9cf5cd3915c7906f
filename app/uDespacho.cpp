#include "app/uDespacho.h"

#include "app/uMensagens.h"
#include "core/uErro.h"

void Protegido(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const EAbortado&) {
    } catch (const std::exception& e) {
        TMensagens::Instancia().Erro(MensagemDe(e));
    } catch (...) {
        TMensagens::Instancia().Erro(QStringLiteral("Erro inesperado."));
    }
}
