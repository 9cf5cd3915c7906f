#include "app/uFrmEntradaCadastrarUsuarios.h"

#include "app/uCamposEdicao.h"

#include "core/uClientDataSet.h"
#include "core/uDataSetModel.h"
#include "domain/receipt/uTEntrada.h"

#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TfrmEntradaCadastrarUsuarios::TfrmEntradaCadastrarUsuarios(TEntrada* pEntrada, QWidget* parent)
    : TfrmPadrao(QStringLiteral("TfrmEntradaCadastrarUsuarios"), parent), vgEntrada(pEntrada)
{
    setWindowTitle(QStringLiteral("Cadastrar Entrada - Usuários"));
    resize(560, 400);

    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    DefinirLeitura(edtCodigo, TLeitura::Exibicao);
    edtProduto = new QLineEdit(this);
    edtProduto->setObjectName(QStringLiteral("edtProduto"));
    DefinirLeitura(edtProduto, TLeitura::Exibicao);

    cdsEntrada = new TClientDataSet(this);
    cdsEntrada->setObjectName(QStringLiteral("cdsEntrada"));
    cdsSegregado = new TClientDataSet(this);
    cdsSegregado->setObjectName(QStringLiteral("cdsSegregado"));
    cdsDevolucao = new TClientDataSet(this);
    cdsDevolucao->setObjectName(QStringLiteral("cdsDevolucao"));
    dbgEntrada = Grade("dbgEntrada", cdsEntrada, QString());
    dbgSegregado = Grade("dbgSegregado", cdsSegregado, QStringLiteral("nmSegregadoMotivo"));
    dbgDevolucao = Grade("dbgDevolucao", cdsDevolucao, QStringLiteral("nmDevolucaoMotivo"));

    pgcUsuarios = new QTabWidget(this);
    pgcUsuarios->setObjectName(QStringLiteral("pgcUsuarios"));
    const auto pagina = [this](const char* nome, QTableView* grade, const QString& titulo) {
        auto* p = new QWidget(pgcUsuarios);
        p->setObjectName(QString::fromLatin1(nome));
        (new QVBoxLayout(p))->addWidget(grade);
        pgcUsuarios->addTab(p, titulo);
        return p;
    };
    pgEntradas = pagina("pgEntradas", dbgEntrada, QStringLiteral("Entrada"));
    pgSegregados = pagina("pgSegregados", dbgSegregado, QStringLiteral("Segregado"));
    pgDevolucao = pagina("pgDevolucao", dbgDevolucao, QStringLiteral("Devolução"));
    pgcUsuarios->setCurrentWidget(pgEntradas);

    auto* cabecalho = new QGridLayout;
    cabecalho->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    cabecalho->addWidget(edtCodigo, 0, 1);
    cabecalho->addWidget(new QLabel(QStringLiteral("Produto"), this), 0, 2);
    cabecalho->addWidget(edtProduto, 0, 3);
    cabecalho->setColumnStretch(3, 1);
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(cabecalho);
    principal->addWidget(pgcUsuarios, 1);
}

TfrmEntradaCadastrarUsuarios::~TfrmEntradaCadastrarUsuarios() = default;

QTableView* TfrmEntradaCadastrarUsuarios::Grade(const char* nome, TClientDataSet* lista, const QString& campoMotivo)
{
    lista->SetDisplayLabel(QStringLiteral("nmUsuario"), QStringLiteral("Usuário"));
    lista->SetDisplayLabel(QStringLiteral("nmLote"), QStringLiteral("Lote"));
    lista->SetDisplayLabel(QStringLiteral("qtLote"), QStringLiteral("Qtd."));
    if (!campoMotivo.isEmpty())
        lista->SetDisplayLabel(campoMotivo, QStringLiteral("Motivo"));
    auto* grade = new QTableView(this);
    grade->setObjectName(QString::fromLatin1(nome));
    grade->setModel(new TDataSetModel(lista, grade));
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->hide();
    return grade;
}

void TfrmEntradaCadastrarUsuarios::ListarUsuarios()
{
    bool numero = false;
    const qint64 produto = edtCodigo->text().trimmed().toLongLong(&numero);
    if (!numero)
        GerarErro(QStringLiteral("Código do Produto inválido!"));
    const std::pair<TTipoLista, TClientDataSet*> listas[] = {
        {tlEntrada, cdsEntrada}, {tlSegregados, cdsSegregado}, {tlDevolvidos, cdsDevolucao}};
    for (const auto& [tipo, lista] : listas) {
        lista->Close();
        lista->SetIndexFieldNames(QStringLiteral("nmUsuario; nmLote; qtLote"));
        lista->CarregarPacote(vgEntrada->ListarUsuarios(tipo, produto));
    }
}

void TfrmEntradaCadastrarUsuarios::Executar(TEntrada& pEntrada, qint64 pCodigoProduto, const QString& pNomeProduto,
                                            QWidget* parent)
{
    std::unique_ptr<TfrmEntradaCadastrarUsuarios> dialogo(TfrmPadrao::Criar<TfrmEntradaCadastrarUsuarios>(
        &pEntrada, parent ? parent : QApplication::activeWindow()));
    dialogo->edtCodigo->setText(QString::number(pCodigoProduto));
    dialogo->edtProduto->setText(pNomeProduto);
    dialogo->ListarUsuarios();
    dialogo->exec();
}
