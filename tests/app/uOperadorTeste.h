#pragma once
#include "app/uContextoAplicacao.h"
#include "core/platform/uRelogio.h"
#include "core/uTUsuario.h"
#include "tests/support/uBancoTeste.h"

#include <QDateTime>
#include <memory>

// A window test at a station: the demo database (BancoTeste), an operator
// logged in (the user the windows read from the application context) and
// the program's clock stopped on 5 December 2026 at the hour given. Both are
// undone before the database goes. A fixture that sets up more calls SetUp
// first and TearDown last.
class OperadorTeste : public BancoTeste {
protected:
    explicit OperadorTeste(int usuario = 3, QTime hora = QTime(9, 0)) : FCodigoUsuario(usuario), FHora(hora) {}

    void SetUp() override
    {
        BancoTeste::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TRelogio::DefinirFonte([hora = FHora] { return QDateTime(QDate(2026, 12, 5), hora); });
        FUsuario = TUsuario::PegarUsuario(FCodigoUsuario);
        TContextoAplicacao::Instancia().Usuario = FUsuario.get();
    }
    void TearDown() override
    {
        TContextoAplicacao::Instancia().Usuario = nullptr;
        FUsuario.reset();
        TRelogio::Reiniciar();
        BancoTeste::TearDown();
    }

    std::unique_ptr<TUsuario> FUsuario;

private:
    int FCodigoUsuario;
    QTime FHora;
};
