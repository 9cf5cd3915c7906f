#include "reports/uFiltroEntrada.h"

#include "app/uCamposEdicao.h"
#include "app/uFuncoesGrade.h"
#include "core/uClientDataSet.h"
#include "core/uFuncoes.h"
#include "reports/uGradeRelatorioEstoque.h"

#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <memory>

namespace {
constexpr quint32 kCorLinhaImpar = 0xFFE8E8;  // $BBGGRR: a light blue
constexpr quint32 kCorLinhaPar = 0xFFCACA;    // a deeper light blue
}  // namespace

QLineEdit* CriarCampoData(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    DefinirLeitura(e, TLeitura::Data);
    e->setMaximumWidth(100);
    return e;
}

QDate DataDoCampo(QLineEdit* campo, const QString& rotulo)
{
    if (DataNaoDigitada(campo))
        return QDate();
    return ConverterDataEdit(campo, rotulo);
}

// ---- Filters ---------------------------------------------------------------------

TFiltroEntrada::TFiltroEntrada(QWidget* janela) : QObject(janela)
{
    edtCodigoEntrada = new QLineEdit(janela);
    edtCodigoEntrada->setObjectName(QStringLiteral("edtCodigoEntrada"));
    DefinirLeitura(edtCodigoEntrada, TLeitura::Codigo, QStringLiteral("Código da Entrada inválido!"));
    edtCodigoEntrada->setMaximumWidth(100);
    EdtDataInicial = CriarCampoData(janela, QStringLiteral("EdtDataInicial"));
    EdtDataFinal = CriarCampoData(janela, QStringLiteral("EdtDataFinal"));
    edtNotaFiscal = new QLineEdit(janela);
    edtNotaFiscal->setObjectName(QStringLiteral("edtNotaFiscal"));
    DefinirLeitura(edtNotaFiscal, TLeitura::Texto);
    edtNotaFiscal->setMaximumWidth(140);
    for (QLineEdit* campo : {edtCodigoEntrada, EdtDataInicial, EdtDataFinal, edtNotaFiscal})
        connect(campo, &QLineEdit::textChanged, this, &TFiltroEntrada::FiltroAlterado);
}

int TFiltroEntrada::CodigoEntrada() const
{
    bool ok = false;
    const int codigo = LerCampo(edtCodigoEntrada).trimmed().toInt(&ok);
    return ok ? codigo : 0;
}

QDate TFiltroEntrada::DataInicial() const
{
    return DataDoCampo(EdtDataInicial, QStringLiteral("Dt.Inicial"));
}

QDate TFiltroEntrada::DataFinal() const
{
    return DataDoCampo(EdtDataFinal, QStringLiteral("Dt.Final"));
}

QString TFiltroEntrada::NotaFiscal() const
{
    return LerCampo(edtNotaFiscal);
}

// ---- Grid and cursor -----------------------------------------------------------------

void LigarCursor(TGradeRelatorio* grade, TClientDataSet* dados)
{
    // Both directions go through here; a guard keeps them from echoing.
    auto sincronizando = std::make_shared<bool>(false);
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, dados,
                     [dados, sincronizando](const QModelIndex& atual) {
                         if (*sincronizando || !atual.isValid() || !dados->Active()
                             || atual.row() >= dados->RecordCount())
                             return;
                         *sincronizando = true;
                         dados->SetRecNo(atual.row() + 1);
                         *sincronizando = false;
                     });
    const QPointer<TGradeRelatorio> alvo(grade);
    auto mostrarAtual = [alvo, dados, sincronizando] {
        if (!alvo || *sincronizando || !dados->Active() || dados->IsEmpty() || alvo->model()->columnCount() == 0)
            return;
        const QModelIndex indice = alvo->model()->index(dados->RecNo() - 1, 0);
        if (!indice.isValid() || alvo->currentIndex().row() == indice.row())
            return;
        *sincronizando = true;
        alvo->setCurrentIndex(indice);
        *sincronizando = false;
    };
    QObject::connect(dados, &TClientDataSet::CursorMovido, grade, mostrarAtual);
    QObject::connect(dados, &TClientDataSet::DadosAlterados, grade, mostrarAtual);
}

QVariant PapelCelulaEntrada(const TGradeRelatorio* grade, const TClientDataSet* dados, const QFont& fonte, int linha,
                            int campo, int papel)
{
    switch (papel) {
    case Qt::ForegroundRole: {
        if (dados->Fields()[campo].Name.compare(QStringLiteral("NmProduto"), Qt::CaseInsensitive) == 0) {
            const int endereco = dados->FieldIndex(QStringLiteral("NmEndereco"));
            if (endereco >= 0 && dados->Valor(linha, endereco).toString().trimmed().isEmpty())
                return QColor(Qt::red);
        }
        return QColor(Qt::black);
    }
    case Qt::FontRole: {
        QFont f = fonte;
        f.setBold(grade->LinhaSelecionada(linha, false));
        return f;
    }
    case Qt::BackgroundRole:
        // RecNo counts from 1: the first row is odd.
        return CorBGR((linha + 1) % 2 == 1 ? kCorLinhaImpar : kCorLinhaPar);
    default:
        return QVariant();
    }
}

QHBoxLayout* TFiltroEntrada::MontarLinha(QWidget* dono) const
{
    auto* periodo = new QGroupBox(QStringLiteral("Período da Conferência"), dono);
    auto* lp = new QHBoxLayout(periodo);
    lp->addWidget(new QLabel(QStringLiteral("Dt.Inicial"), periodo));
    lp->addWidget(EdtDataInicial);
    lp->addWidget(new QLabel(QStringLiteral("Dt.Final"), periodo));
    lp->addWidget(EdtDataFinal);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Cód. Entrada"), dono));
    filtros->addWidget(edtCodigoEntrada);
    filtros->addWidget(periodo);
    filtros->addWidget(new QLabel(QStringLiteral("Nota Fiscal"), dono));
    filtros->addWidget(edtNotaFiscal);
    filtros->addStretch();
    return filtros;
}
