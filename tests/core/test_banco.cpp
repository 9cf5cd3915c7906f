#include "core/uCriadorBanco.h"
#include "tests/support/uBancoTeste.h"

class EsquemaTeste : public BancoTeste {};

TEST_P(EsquemaTeste, EsquemaCriadoComVersao)
{
    EXPECT_GE(TCriadorBanco::Versao(Cnt()), 1);
}

INSTANCIAR_NOS_MOTORES(EsquemaTeste);
