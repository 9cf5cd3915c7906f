#include "app/uFrmNotasVersaoPadrao.h"

#include "app/uCamposEdicao.h"
#include "app/uDespacho.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFrmNotasVersaoPadrao::TFrmNotasVersaoPadrao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmNotasVersao"));
    resize(620, 460);

    CbVersao = new QComboBox(this);
    CbVersao->setObjectName(QStringLiteral("CbVersao"));
    EdtDtLiberacao = new QLineEdit(this);
    EdtDtLiberacao->setObjectName(QStringLiteral("EdtDtLiberacao"));
    DefinirLeitura(EdtDtLiberacao, TLeitura::Exibicao);
    EdtDtLiberacao->setMaximumWidth(110);
    MmNotas = new QPlainTextEdit(this);
    MmNotas->setObjectName(QStringLiteral("MmNotas"));
    MmNotas->setReadOnly(true);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Versão"), CbVersao);
    campos->addRow(QStringLiteral("Data Liberação"), EdtDtLiberacao);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(campos);
    principal->addWidget(MmNotas, 1);

    connect(CbVersao, &QComboBox::activated, this, [this](int i) { Protegido([this, i] { SelecionarVersao(i); }); });
}

TFrmNotasVersaoPadrao::~TFrmNotasVersaoPadrao() = default;

void TFrmNotasVersaoPadrao::AdicionarNota(const QString& pVersao, const QString& pDtLiberacao, const QString& pNota)
{
    Versao << pVersao;
    DtLiberacao << pDtLiberacao;
    Notas << pNota;
}

void TFrmNotasVersaoPadrao::CarregarVersoes()
{
    CbVersao->clear();
    CbVersao->addItems(Versao);
    CbVersao->setCurrentIndex(-1);
}

void TFrmNotasVersaoPadrao::SelecionarVersao(int i)
{
    if (i < 0 || i >= Versao.size() || i >= DtLiberacao.size() || i >= Notas.size())
        return;
    if (CbVersao->currentIndex() != i)
        CbVersao->setCurrentIndex(i);
    MmNotas->clear();
    EdtDtLiberacao->setText(DtLiberacao[i]);
    MmNotas->setPlainText(Notas[i]);
}
