#include "app/uFrmUsuarioPesquisar.h"

#include "core/uClientDataSet.h"
#include "core/uTUsuario.h"


TfrmUsuarioPesquisar::TfrmUsuarioPesquisar(QWidget* parent) : TfrmPadraoPesquisar(parent)
{
    setObjectName(QStringLiteral("TfrmUsuarioPesquisar"));
    setWindowTitle(QStringLiteral("Pesquisar Usuário"));
    DefinirCriterios({QStringLiteral("Nome")});

    cdsPesquisar->SetDisplayLabel(QStringLiteral("cdUsuario"), QStringLiteral("Código"));
    cdsPesquisar->SetDisplayLabel(QStringLiteral("nmUsuario"), QStringLiteral("Usuário"));
    cdsPesquisar->SetDisplayLabel(QStringLiteral("nmUsuarioStatus"), QStringLiteral("Status"));
    cdsPesquisar->SetDisplayLabel(QStringLiteral("nmPerfil"), QStringLiteral("Perfil"));
    for (const char* oculto : {"Senha", "cdUsuarioStatus", "cdPerfil"})
        cdsPesquisar->SetFieldVisible(QString::fromLatin1(oculto), false);
}

void TfrmUsuarioPesquisar::PesquisarRegistros()
{
    cdsPesquisar->Close();
    cdsPesquisar->CarregarPacote(
        ColunasNaOrdem(TUsuario::Pesquisar(QString(), TextoPesquisa()),
                       {QStringLiteral("cdUsuario"), QStringLiteral("nmUsuario"), QStringLiteral("nmUsuarioStatus"),
                        QStringLiteral("nmPerfil")}));
}
