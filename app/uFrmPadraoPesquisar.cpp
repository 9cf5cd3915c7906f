#include "app/uFrmPadraoPesquisar.h"

#include "app/uCamposEdicao.h"
#include "app/uFuncoesGrade.h"

#include "app/uDespacho.h"
#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "core/uTParametro.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

TfrmPadraoPesquisar::TfrmPadraoPesquisar(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmPadraoPesquisar"));
    setWindowTitle(QStringLiteral("Form Padrão Pesquisar"));
    setMinimumSize(550, 300);
    resize(640, 400);

    Label1 = new QLabel(QStringLiteral("Pesquisar por"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cbbPesquisar = new QComboBox(this);
    cbbPesquisar->setObjectName(QStringLiteral("cbbPesquisar"));
    lblPesquisar = new QLabel(QStringLiteral("Pesquisar"), this);
    lblPesquisar->setObjectName(QStringLiteral("lblPesquisar"));
    edtPesquisar = new QLineEdit(this);
    edtPesquisar->setObjectName(QStringLiteral("edtPesquisar"));
    DefinirLeitura(edtPesquisar, TLeitura::Texto);
    lblPesquisar->setBuddy(edtPesquisar);
    btnPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    // Enter belongs to the field-to-field convention, not to a default button.
    btnPesquisar->setAutoDefault(false);
    btnPesquisar->setDefault(false);

    cdsPesquisar = new TClientDataSet(this);
    cdsPesquisar->setObjectName(QStringLiteral("cdsPesquisar"));
    FModelo = new TDataSetModel(cdsPesquisar, this);
    dbgPesquisar = new QTableView(this);
    dbgPesquisar->setObjectName(QStringLiteral("dbgPesquisar"));
    dbgPesquisar->setModel(FModelo);
    dbgPesquisar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPesquisar->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPesquisar->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPesquisar->horizontalHeader()->setSectionsClickable(true);
    dbgPesquisar->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    dbgPesquisar->horizontalHeader()->setStretchLastSection(true);

    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));

    auto* linha = new QHBoxLayout;
    auto* criterio = new QVBoxLayout;
    criterio->addWidget(Label1);
    criterio->addWidget(cbbPesquisar);
    auto* texto = new QVBoxLayout;
    texto->addWidget(lblPesquisar);
    texto->addWidget(edtPesquisar);
    linha->addLayout(criterio);
    linha->addLayout(texto, 1);
    linha->addWidget(btnPesquisar, 0, Qt::AlignBottom);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(linha);
    principal->addWidget(dbgPesquisar, 1);
    principal->addWidget(lblTotal);

    setTabOrder(cbbPesquisar, edtPesquisar);
    setTabOrder(edtPesquisar, btnPesquisar);
    setTabOrder(btnPesquisar, dbgPesquisar);

    connect(cbbPesquisar, &QComboBox::currentIndexChanged, this,
            [this] { lblPesquisar->setText(cbbPesquisar->currentText()); });
    connect(btnPesquisar, &QPushButton::clicked, this, [this] { Protegido([this] { Pesquisar(); }); });
    connect(dbgPesquisar, &QTableView::doubleClicked, this, [this] { Protegido([this] { SelecionarRegistro(); }); });
    connect(dbgPesquisar->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { Protegido([this, coluna] { OrdenarPorColuna(coluna); }); });
    // The grid's current row is the dataset's current row, both ways.
    connect(dbgPesquisar->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (!FSincronizando && atual.isValid() && cdsPesquisar->Active())
                    cdsPesquisar->SetRecNo(atual.row() + 1);
            });
    connect(cdsPesquisar, &TClientDataSet::DadosAlterados, this, &TfrmPadraoPesquisar::SincronizarGrade);
    connect(cdsPesquisar, &TClientDataSet::CursorMovido, this, &TfrmPadraoPesquisar::SincronizarGrade);

    for (QWidget* w : {static_cast<QWidget*>(cbbPesquisar), static_cast<QWidget*>(edtPesquisar),
                       static_cast<QWidget*>(btnPesquisar), static_cast<QWidget*>(dbgPesquisar)})
        w->installEventFilter(this);

    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

TfrmPadraoPesquisar::~TfrmPadraoPesquisar() = default;

void TfrmPadraoPesquisar::DefinirCriterios(const QStringList& criterios)
{
    cbbPesquisar->clear();
    cbbPesquisar->addItems(criterios);
    cbbPesquisar->setCurrentIndex(criterios.isEmpty() ? -1 : 0);
    lblPesquisar->setText(cbbPesquisar->currentText());
}

int TfrmPadraoPesquisar::Criterio() const
{
    return cbbPesquisar->currentIndex();
}

TDataPacket TfrmPadraoPesquisar::ColunasNaOrdem(const TDataPacket& pacote, const QStringList& primeiras)
{
    QVector<int> ordem;
    for (const QString& nome : primeiras)
        if (const int i = pacote.IndiceCampo(nome); i >= 0 && !ordem.contains(i))
            ordem << i;
    for (int i = 0; i < pacote.ColumnCount(); ++i)
        if (!ordem.contains(i))
            ordem << i;
    TFieldDefs campos;
    for (int i : ordem)
        campos << pacote.Campos()[i];
    TDataPacket resultado(campos);
    for (const auto& linha : pacote.Linhas()) {
        QVector<QVariant> nova;
        nova.reserve(ordem.size());
        for (int i : ordem)
            nova << linha[i];
        resultado.AdicionarLinha(std::move(nova));
    }
    return resultado;
}

QString TfrmPadraoPesquisar::TextoPesquisa() const
{
    return edtPesquisar->text();
}

void TfrmPadraoPesquisar::Pesquisar()
{
    // A blank text never reaches the database.
    if (edtPesquisar->text().trimmed().isEmpty())
        return;
    try {
        PesquisarRegistros();
    } catch (...) {
        cdsPesquisar->Close();
        throw;
    }
    const int total = cdsPesquisar->Active() ? cdsPesquisar->RecordCount() : 0;
    lblTotal->setText(QStringLiteral("Total de registros: ") + QString::number(total));
    if (total > 0)
        dbgPesquisar->setFocus(Qt::OtherFocusReason);
}

void TfrmPadraoPesquisar::SelecionarRegistro()
{
    if (cdsPesquisar->Active() && !cdsPesquisar->IsEmpty() && cdsPesquisar->RecNo() > 0)
        accept();
}

QString TfrmPadraoPesquisar::ValorSelecionado(const QString& campo) const
{
    if (!cdsPesquisar->Active() || cdsPesquisar->IsEmpty())
        return QString();
    return cdsPesquisar->AsString(campo);
}

QString TfrmPadraoPesquisar::PegarParametro(const QString& pNome) const
{
    return TParametro::PegarParametro(pNome);
}

void TfrmPadraoPesquisar::SincronizarGrade()
{
    if (!cdsPesquisar->Active() || cdsPesquisar->IsEmpty() || FModelo->columnCount() == 0)
        return;
    const QModelIndex alvo = FModelo->index(cdsPesquisar->RecNo() - 1, 0);
    if (!alvo.isValid() || dbgPesquisar->currentIndex().row() == alvo.row())
        return;
    FSincronizando = true;
    dbgPesquisar->setCurrentIndex(alvo);
    FSincronizando = false;
}

void TfrmPadraoPesquisar::OrdenarPorColuna(int coluna)
{
    const int campo = FModelo->CampoDaColuna(coluna);
    if (campo < 0 || !cdsPesquisar->Active())
        return;
    ::OrdenarPorColuna(*cdsPesquisar, cdsPesquisar->Fields()[campo].Name);
}

bool TfrmPadraoPesquisar::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(alvo, evento);
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
        return QDialog::eventFilter(alvo, evento);
    if (alvo == dbgPesquisar)
        Protegido([this] { SelecionarRegistro(); });
    else if (alvo == btnPesquisar)
        btnPesquisar->click();
    else
        focusNextChild();
    return true;
}
