#include "app/uContextoAplicacao.h"

TContextoAplicacao& TContextoAplicacao::Instancia()
{
    static TContextoAplicacao c;
    return c;
}
