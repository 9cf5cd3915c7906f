#include "app/uCamposEdicao.h"

#include "app/uDespacho.h"
#include "core/uFuncoes.h"
#include "core/uMascara.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QValidator>

namespace {
// Stands for a position of the mask that the text does not reach.
constexpr char16_t kNaoAlcancada = 0x0001;

class TFiltroNumerico final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const QString texto = static_cast<QKeyEvent*>(e)->text();
        if (texto.isEmpty() || !texto[0].isPrint())
            return false;
        QChar tecla = texto[0];
        ValidarTeclaNumerica(tecla);
        return tecla.isNull();
    }
};

class TLimiteCaracteres final : public QValidator {
public:
    TLimiteCaracteres(int caracteres, QObject* pai) : QValidator(pai), FCaracteres(caracteres) {}
    State validate(QString& texto, int&) const override
    {
        return ContarCaracteres(texto) <= FCaracteres ? Acceptable : Invalid;
    }

private:
    int FCaracteres;
};

int PosicoesDaMascara(const QString& mascara)
{
    return int(FormatarComMascara(QString(), mascara, QChar(kNaoAlcancada)).count(QChar(kNaoAlcancada)));
}
}  // namespace

void LimitarCaracteres(QLineEdit* campo, int caracteres)
{
    campo->setMaxLength(2 * caracteres);
    campo->setValidator(new TLimiteCaracteres(caracteres, campo));
}

void FiltrarTeclasNumericas(QLineEdit* campo)
{
    campo->installEventFilter(new TFiltroNumerico(campo));
}

QString MascararDigitacao(const QString& texto, const QString& mascara)
{
    if (texto.isEmpty() || PosicoesDaMascara(mascara) == 0)
        return texto;
    QString r = FormatarComMascara(texto, mascara, QChar(kNaoAlcancada));
    if (const qsizetype fim = r.indexOf(QChar(kNaoAlcancada)); fim >= 0) {
        r.truncate(fim);
        // The literals after the last typed character wait for the next one.
        while (!r.isEmpty() && !r.back().isLetterOrNumber())
            r.chop(1);
    }
    return r;
}

void AplicarMascaraEdicao(QLineEdit* campo, std::function<QString()> mascara,
                          std::function<QString(const QString&)> aceitos)
{
    QObject::connect(campo, &QLineEdit::textEdited, campo,
                     [campo, mascara = std::move(mascara), aceitos = std::move(aceitos)](const QString& texto) {
                         const QString m = mascara();
                         QString digitado = aceitos(texto);
                         if (const int posicoes = PosicoesDaMascara(m); posicoes > 0)
                             digitado.truncate(posicoes);
                         const QString exibido = MascararDigitacao(digitado, m);
                         if (exibido != texto)
                             campo->setText(exibido);
                     });
}

namespace {
const char* const kCampoData = "campoDataDigitada";
}

void MascaraDataDigitada(QLineEdit* campo)
{
    campo->setInputMask(QString());
    campo->setProperty(kCampoData, true);
    // Up to six digits the short year; more, and the year takes them all (a
    // year of more than four digits is then refused as an invalid date).
    AplicarMascaraEdicao(
        campo,
        [campo] {
            return SomenteNumeros(campo->text()).size() > 6 ? QStringLiteral("99/99/99999999;1;_")
                                                             : QStringLiteral("99/99/99;1;_");
        },
        [](const QString& t) { return SomenteNumeros(t); });
}

bool CampoDataDigitada(const QLineEdit* campo)
{
    return campo->property(kCampoData).toBool();
}

TDelegadoCores::TDelegadoCores(QAbstractItemView* grade) : QStyledItemDelegate(grade), FGrade(grade) {}

void TDelegadoCores::initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const
{
    QStyledItemDelegate::initStyleOption(opcao, indice);
    if (!indice.data(Qt::BackgroundRole).isValid() || !(opcao->state & QStyle::State_Selected))
        return;
    opcao->state &= ~QStyle::State_Selected;
    if (FGrade->hasFocus())
        opcao->font.setBold(true);
}

namespace {
class TDuploClique final : public QObject {
public:
    TDuploClique(QAbstractItemView* grade, std::function<void()> acao)
        : QObject(grade), FGrade(grade), FAcao(std::move(acao))
    {
        grade->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) {
            const QModelIndex indice = FGrade->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (indice.isValid())
                FGrade->setCurrentIndex(indice);
            Protegido(FAcao);
            return true;
        }
        return false;
    }

private:
    QAbstractItemView* FGrade;
    std::function<void()> FAcao;
};
}  // namespace

void AoDuploClique(QAbstractItemView* grade, std::function<void()> acao)
{
    new TDuploClique(grade, std::move(acao));
}

void MaiusculasAoDigitar(QLineEdit* campo)
{
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        const int cursor = campo->cursorPosition();
        campo->setText(maiusculo);
        campo->setCursorPosition(cursor);
    });
}

void LarguraParaTexto(QLineEdit* campo, const QString& amostra)
{
    // The text area lies inside the frame and Qt's 2-pixel side margins.
    const int moldura = campo->hasFrame() ? 2 * campo->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QMargins m = campo->textMargins();
    const int largura = campo->fontMetrics().horizontalAdvance(amostra) + moldura + 4 + m.left() + m.right() + 2;
    campo->setMinimumWidth(qMax(campo->minimumWidth(), largura));
}

void LarguraParaItens(QComboBox* lista)
{
    lista->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lista->setMinimumWidth(lista->sizeHint().width());
}
