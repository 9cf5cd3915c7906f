#include "app/uFrmConfigurarEstacao.h"

#include "app/uCamposEdicao.h"
#include "app/uContextoAplicacao.h"
#include "core/platform/uPastaPrograma.h"
#include "core/uIniFile.h"
#include "reports/labels/uTImpressora.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kSecao = QStringLiteral("ESTACAO");
const QString kChaveImpressora = QStringLiteral("Impressora");
const QString kChavePorta = QStringLiteral("Porta");
const QString kPortaPadrao = QStringLiteral("LPT1");
}  // namespace

TfrmConfigurarEstacao::TfrmConfigurarEstacao(QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmConfigurarEstacao"), parent)
{
    vgCodigoFuncao = kCodigoFuncao;
    setWindowTitle(QStringLiteral("Configurar Estação"));

    rdgImpressora = new QGroupBox(QStringLiteral("Impressora"), this);
    rdgImpressora->setObjectName(QStringLiteral("rdgImpressora"));
    FModelos = new QButtonGroup(this);
    auto* modelos = new QVBoxLayout(rdgImpressora);
    // In the order of the printer models: the button's id is the model.
    const QStringList legendas{QStringLiteral("DataMax"), QStringLiteral("Zebra - EPL2"), QStringLiteral("Zebra - ZPL2")};
    for (int i = 0; i < legendas.size(); ++i) {
        auto* b = new QRadioButton(legendas[i], rdgImpressora);
        b->setObjectName(QStringLiteral("rdgImpressora%1").arg(i));
        FModelos->addButton(b, i);
        modelos->addWidget(b);
    }

    edtPorta = new QLineEdit(this);
    edtPorta->setObjectName(QStringLiteral("edtPorta"));
    // Port names (LPT1, COM3) are kept in upper case; a device or file path
    // keeps its letter case, which matters on this system.
    DefinirLeitura(edtPorta, TLeitura::Porta);

    auto* porta = new QFormLayout;
    porta->addRow(QStringLiteral("Porta"), edtPorta);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(rdgImpressora);
    principal->addLayout(porta);
    principal->addStretch();

    CarregarConfiguracao();
}

TfrmConfigurarEstacao::~TfrmConfigurarEstacao() = default;

QString TfrmConfigurarEstacao::ArquivoEstacao()
{
    return TPastaPrograma::Arquivo(QStringLiteral("Z7UZU.ini"));
}

void TfrmConfigurarEstacao::CarregarConfiguracao()
{
    const TIniFile ini(ArquivoEstacao());
    int modelo = ini.ReadInteger(kSecao, kChaveImpressora, imDataMax);
    // A number no printer model answers to would leave no model chosen, and
    // a save would then write a model no label can be built for.
    if (!FModelos->button(modelo))
        modelo = imDataMax;
    FModelos->button(modelo)->setChecked(true);
    edtPorta->setText(ini.ReadString(kSecao, kChavePorta, kPortaPadrao));
}

int TfrmConfigurarEstacao::ModeloSelecionado() const
{
    return FModelos->checkedId();
}

QString TfrmConfigurarEstacao::Porta() const
{
    return edtPorta->text();
}

void TfrmConfigurarEstacao::Desabilitar()
{
    TfrmPadrao::Desabilitar();
    DefinirAtalhos({aSalvar, aCancelar});
}

void TfrmConfigurarEstacao::Limpar()
{
    TfrmPadrao::Limpar();
    CarregarConfiguracao();
}

void TfrmConfigurarEstacao::SalvarRegistro()
{
    const int modelo = ModeloSelecionado();
    // One line of the station file: a pasted line break is refused here,
    // never written as sections and keys of its own.
    const QString porta = LerCampo(edtPorta);
    // The running printer first, so that the next label goes to the new
    // printer without a restart (a station without a printer object only
    // gets its file written).
    if (TImpressora* impressora = TContextoAplicacao::Instancia().Impressora) {
        impressora->SetModelo(static_cast<TImpressoraModelo>(modelo));
        impressora->SetPorta(porta);
    }
    TIniFile ini(ArquivoEstacao());
    ini.WriteInteger(kSecao, kChaveImpressora, modelo);
    ini.WriteString(kSecao, kChavePorta, porta);
    ini.UpdateFile();
}

void TfrmConfigurarEstacao::Cancelar()
{
    TfrmPadrao::Cancelar();
    if (isVisible())
        close();
}
